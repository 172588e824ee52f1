#pragma once

#include "KeyedArchivable.h"
#include "RPAudioFrame.h"
#include "RPCriticalSection.h"
#include "RPFilterGraph.h"
#include "RPObject.h"
#include "RPScaleFilterGraph.h"
#include "RPVideoFrame.h"
#include "RPVideoSettingType.h"
#include "RPVideoSettingsCut.h"
#include "RPVideoSettingsItem.h"
#include "chapterModel.h"
#include "dw_export.h"

#include <QObject>

#include <mutex>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace clipdesk {

// Asked to show the current frame again after a graph changed. Sent while the
// context holds its video lock, so the answer may only queue a redraw.
class DW_EXPORT RPVideoEditorContextDelegate {
 public:
  virtual ~RPVideoEditorContextDelegate();
  virtual void videoNeedRefreshFrame() = 0;
};

// The whole edit state of one source video: its settings items in the order
// they were added, its trim range and its chapter marks, and the filter graphs
// that apply the items to decoded frames.
//
// Threads: properties, addSettingItem() and the copies run on the main thread;
// the graph code reads the items on player and transcoder threads through
// snapshots, taken under a small lock of their own that is never held
// together with anything else.
class DW_EXPORT RPVideoEditorContext : public QObject,
                                       public KeyedArchivable,
                                       public RPVideoSettingsItemDelegate {
  Q_OBJECT

 public:
  using ItemList = std::vector<RPPtr<RPVideoSettingsItem>>;
  using ChapterList = std::vector<RPPtr<chapterModel>>;

  RPVideoEditorContext();
  ~RPVideoEditorContext() override;

  // A snapshot of the items; the array itself is made on first access (an
  // archive records whether it ever was).
  ItemList videoItemArr();
  // Makes the context the item's delegate, then appends it. No duplicate
  // test and no graph rebuild: the item's filters enter its graph at the
  // graph's next rebuild or first build.
  void addSettingItem(const RPPtr<RPVideoSettingsItem> &item);
  // YES when an item of exactly the argument's class is held (the argument
  // itself need not be).
  bool hasAdded(const RPVideoSettingsItem *item);
  // The first item, in array order, of exactly the given class (a subclass
  // does not match), or null.
  RPPtr<RPVideoSettingsItem> getItemWith(const std::type_info &cls);
  template <typename T>
  RPPtr<T> getItemWith() {
    return RPPtr<T>(static_cast<T *>(getItemWith(typeid(T)).get()));
  }
  // The items whose filters a fill of that graph takes, in array order.
  ItemList videoItemsForGraph(RPVideoGraphKind kind);

  // The title's length in whole seconds: the trim range's total over the
  // timebase; 0 without a trim range.
  int64_t durationSeconds() const;

  RPPtr<RPVideoSettingsCut> cutModel() const;
  void setCutModel(const RPPtr<RPVideoSettingsCut> &cut);
  // The chapter marks in list order; the setter replaces the whole list.
  ChapterList chapterArr() const;
  void setChapterArr(const ChapterList &chapters);

  // Not owned: the editor that shows this context.
  RPVideoEditorContextDelegate *delegate() const;
  void setDelegate(RPVideoEditorContextDelegate *delegate);

  // Apply-to-all: copies the source's effect (watermark) item into this
  // context. Without an item of its own the context gets a new one, copied
  // before it is added, so no change is reported; with one, every copied value
  // reports its change and rebuilds its graph.
  void copyEffectFrom(RPVideoEditorContext *source);
  void copyWaterMarkFrom(RPVideoEditorContext *source);
  // The same for the item class archived under className.
  void copyItemFrom(RPVideoEditorContext *source, std::string_view className);

  // The edited frames, on player and transcoder threads. The run takes over
  // the caller's reference to the input; the result may be the very input
  // object when no stage has filters, and is null only for a null input or a
  // frame a graph holds back.
  RPPtr<RPVideoFrame> graghVideoFrameWith(RPPtr<RPVideoFrame> frame);
  RPPtr<RPAudioFrame> graghAudioFrameWith(RPPtr<RPAudioFrame> frame);

  // The items' changes: rebuilds the graph the change concerns and answers
  // whether it was configured (or is not built yet).
  bool videoNeedUpdateGraph(bool video, RPVideoSettingType type) override;
  // Flipped by every deinterlace change; read under the video lock.
  bool deinterlaced();

  const char *archiveClassName() const override { return "RPVideoEditorContext"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void cutModelChanged();
  void chapterArrChanged();

 private:
  // The graph rebuilds. Graphs are built from the first frame that reaches
  // them; a graph that is not built yet answers as the rebuild table says and
  // is built later with the current settings.
  bool videoGraphConfig();
  bool videoRatotaGraphConfig();
  bool videoWaterMarkGraphConfig();
  bool audioAddFilter();
  // Fills and configures a graph of that kind; clears it when configuring fails.
  bool fillAndConfigure(RPFilterGraph &graph, RPVideoGraphKind kind);
  void refreshDelegate();

  // The video stages, under the video lock; each takes its input and answers
  // its output (null when a graph held the frame back or failed).
  RPPtr<RPVideoFrame> cropGragh(RPPtr<RPVideoFrame> frame);
  void updataVideoRataGragh(const RPVideoFrame &frame);
  RPPtr<RPVideoFrame> ratoteGragh(RPPtr<RPVideoFrame> frame);
  RPPtr<RPVideoFrame> waterMarkGragh(RPPtr<RPVideoFrame> frame);

  mutable std::mutex fieldsLock_;  // items, trim range and chapters
  ItemList items_;
  bool itemsCreated_ = false;
  RPPtr<RPVideoSettingsCut> cutModel_;
  std::optional<ChapterList> chapterArr_;
  RPVideoEditorContextDelegate *delegate_ = nullptr;

  // Under the video lock.
  RPCriticalSection videoCritical_;
  RPPtr<RPFilterGraph> videoGragh_;
  RPPtr<RPFilterGraph> videoWaterGragh_;
  RPPtr<RPFilterGraph> videoRateGragh_;
  RPPtr<RPScaleFilterGraph> videoRateScaleGragh_;
  RPPtr<RPScaleFilterGraph> videoCropScaleGragh_;
  // Whether the rotate graph as filled turns by a quarter, taken from the
  // very parameters it holds, so a setter between two frames cannot make the
  // scale-back disagree with the turn.
  bool rotateNeedsPad_ = false;
  bool deinterlaced_ = false;

  // Under the audio lock.
  RPCriticalSection audioCritical_;
  RPPtr<RPFilterGraph> audioGragh_;
};

// Registers the archive classes of the edit model; safe to call again.
DW_EXPORT void RPVideoEditRegisterArchiveClasses();

}  // namespace clipdesk
