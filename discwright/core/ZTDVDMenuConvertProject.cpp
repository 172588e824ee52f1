// The authoring run's job taken from a project.
#include "RPTimebase.h"
#include "ZTDVDMenuConvert.h"
#include "ZTDVDResources.h"
#include "ZTProductInfo.h"
#include "ZTtitleConvert.h"

#include <algorithm>

namespace discwright {

namespace {

// Chapter starts inside the converted file of a title. The file begins at the
// whole second the converter starts at and ends at its convert time (or the
// source's end), so the marks, set on the source's timeline, shift by that.
std::vector<double> titleChapters(const RPPtr<ZTDVDTitle> &title) {
  auto vob = title ? title->vob() : nullptr;
  auto context = vob ? vob->editorContext() : nullptr;
  if (!context) return {};
  std::vector<int64_t> marks;
  for (const auto &chapter : context->chapterArr())
    if (chapter) marks.push_back(chapter->time() + 60 * chapter->timeM() + 3600 * chapter->timeH());
  ZTtitleConvert::Source source{title, nullptr};
  const int64_t startTicks =
      std::max<int64_t>(0, ZTtitleConvert::getStartTime(source) / RPTimebase) * RPTimebase;
  const int64_t sourceLength = vob->mediaLength();
  const int convertTime = ZTtitleConvert::getConvertTime(source);
  int64_t endTicks = sourceLength;
  if (convertTime > 0) {
    endTicks = int64_t(convertTime) * RPTimebase;
    if (sourceLength > 0) endTicks = std::min(endTicks, sourceLength);
  }
  return ZTDVDAuthor::chapterStarts(std::move(marks), startTicks,
                                    std::max<int64_t>(0, endTicks - startTicks));
}

}  // namespace

ZTDVDMenuConvertJob ZTDVDMenuConvert::jobFromProject(const ZTDVDVideo *video) {
  ZTDVDMenuConvertJob job;
  if (!video) return job;
  job.tvStandard = video->tvStandard() == 0 ? 0 : 1;
  job.aspectRatio = video->aspectRatio() == 0 ? 0 : 1;
  job.playBackMode = int(video->playBackMode());
  job.emptyMenuFile = ZTDVDResources::emptyMenuPath(job.tvStandard);
  ZTDVDTitleset *set = video->titleSet();
  if (!set) return job;
  job.hasMenu = set->hasMenu();
  for (const auto &page : set->menus()) {
    scenebase::ZTMenuTemplate *temp = page ? page->menuTemp() : nullptr;
    job.pageButtons.push_back(temp ? ZTDVDMenuButtons(*temp, job.aspectRatio, job.tvStandard)
                                   : std::vector<ZTDVDHotButton>{});
  }
  for (const auto &title : set->titles()) job.titleChapters.push_back(titleChapters(title));
  return job;
}

void ZTDVDMenuConvert::setDvdVideo(ZTDVDVideo *video) {
  dvdVideo_ = RPPtr<ZTDVDVideo>(video);
  logPath_ = ZTProductInfo::productInfo().logErrPath();
}

}  // namespace discwright
