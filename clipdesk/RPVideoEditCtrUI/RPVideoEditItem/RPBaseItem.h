#pragma once

#include "ZTInternationalizationMgrBase.h"
#include "dw_export.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace clipdesk {

// The base of the video editor's panels, and the convention they follow:
// - a panel is a controller whose widget comes from the .ui file named after
//   its class, made on the first view() (never in the constructor, so that
//   setRepresentedObject() comes first), which then runs viewDidLoad();
// - whoever shows or hides the widget calls viewWillAppear() and
//   viewWillDisappear(); a panel observes its model only in between;
// - model values reach the widgets through the items' change signals, under a
//   QSignalBlocker, so that no echo writes the model back;
// - texts of the .ui are localisation keys in the widgets' "lizationKey"
//   property, shown in the current language and relabelled on every change;
// - languageDidChanged() re-applies what depends on the language (fixed widths
//   in place of the width constraints, texts built in code).
// The controller owns its widget until something else deletes it.
class DW_EXPORT RPBaseItem : public QObject {
  Q_OBJECT

 public:
  explicit RPBaseItem(QObject *parent = nullptr);
  ~RPBaseItem() override;

  // The panel's widget, made and loaded on first use.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

  // The settings object the panel edits, not owned.
  virtual void setRepresentedObject(QObject *object);
  QObject *representedObject() const { return representedObject_; }

  virtual void viewWillAppear() {}
  virtual void viewWillDisappear() {}

  // Re-applies what depends on the interface language.
  virtual void languageDidChanged() {}

  int64_t itemHeight() const { return itemHeight_; }
  void setItemHeight(int64_t height) { itemHeight_ = height; }
  bool needAplayToAll() const { return needAplayToAll_; }
  void setNeedAplayToAll(bool need) { needAplayToAll_ = need; }

  // The editor's own localisation manager.
  dwcommon::ZTInternationalizationMgrBase *lizationMgr() const;

  // The dynamic property that names a widget's localisation key in a .ui.
  static constexpr const char *kLizationKeyProperty = "lizationKey";

 protected:
  // Makes the widget from the panel's .ui file (setupUi on a new widget).
  virtual QWidget *loadView() = 0;
  // The base stores itemHeight, runs languageDidChanged() once and registers it
  // for the language notification. Panels call it first, then set up their own.
  virtual void viewDidLoad();

  // Shows every keyed text under the view in the current language.
  void reloadLocalizedTexts();

 private:
  QPointer<QWidget> view_;
  QPointer<QObject> representedObject_;
  int64_t itemHeight_ = 0;
  bool needAplayToAll_ = false;
};

// The text of a key in the editor's language.
QString RPLocalizedString(const char *key);

// Sets the text a widget shows (label, button, check box, line edit, group
// box title) from its localisation key; widgets without a key keep theirs.
void RPApplyLocalizedTexts(QWidget *root);

}  // namespace clipdesk
