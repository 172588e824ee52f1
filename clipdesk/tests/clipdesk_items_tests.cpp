/*
 * Checks the setting items on their own, without player or window: which change codes their
 * setters report, which filter parameters filterArr makes and in what order, and what survives
 * archiving. Each item reports to its delegate, here a Recorder that stores the codes for
 * comparison. The archive checks encode an item, look at the order of its keys in a text dump and
 * decode it again. The last test joins real items with a context and copies them to another one.
 */
#include "KeyedArchiveDump.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPAudioFadeFilterParameter.h"
#include "RPCropParameter.h"
#include "RPEqParameter.h"
#include "RPHueParameter.h"
#include "RPOverlayParameter.h"
#include "RPRotateFilterParameter.h"
#include "RPUnsharpParameter.h"
#include "RPVibranceParameter.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingCrop.h"
#include "RPVideoSettingEffect.h"
#include "RPVideoSettingRatota.h"
#include "RPVideoSettingWartMark.h"
#include "RPVideoSettingsSubtitle.h"
#include "RPVideoSettingsVolume.h"
#include "RPVignetteParameter.h"
#include "RPVolumeParameter.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QVariant>

#include <cmath>
#include <functional>

using namespace clipdesk;

namespace {

// Stands in for the context as delegate. Setters can pass its answer on to their caller, so a test
// could switch it to false; the codes are kept in the order of arrival.
struct Recorder : RPVideoSettingsItemDelegate {
  std::vector<int> codes;
  bool answer = true;
  bool videoNeedUpdateGraph(bool, RPVideoSettingType type) override {
    codes.push_back(int(type));
    return answer;
  }
};

// Reduces parameters to their type numbers, so one comparison checks both which filters are
// present and the order in which they are applied.
std::vector<int> types(const std::vector<RPFilterParameter *> &params) {
  std::vector<int> out;
  for (auto *p : params) out.push_back(p->type());
  return out;
}

// Encodes and decodes through the real archiver. A failed encoding is reported and gives null, as
// a failed decoding may, so callers assert the result before using it.
template <typename T>
RPPtr<T> roundTrip(const T *item) {
  auto bytes = KeyedArchiver::archivedDataWithRootObject(item);
  EXPECT_TRUE(bytes);
  return bytes ? KeyedUnarchiver::unarchiveObjectOfClassWithData<T>(*bytes) : nullptr;
}

// Dereferences the archive without asking, so the item must be one that can be encoded. A dump
// that fails is reported with its reason.
std::string dumpOf(const KeyedArchivable *item) {
  std::string dump, why;
  EXPECT_TRUE(KeyedArchiveDump(*KeyedArchiver::archivedDataWithRootObject(item), dump, why)) << why;
  return dump;
}

// The keys of the root in the order written.
std::vector<std::string> keysOf(const KeyedArchivable *item) {
  std::vector<std::string> keys;
  std::istringstream in(dumpOf(item));
  // Nesting shows as indentation: exactly two spaces mark a key of the root, and deeper lines
  // belong to nested values. A line such as "  frameLeft: 0" gives "frameLeft".
  for (std::string line; std::getline(in, line);)
    if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ')
      keys.push_back(line.substr(2, line.find(':') - 2));
  return keys;
}

TEST(RPVideoSettingCrop, SettersKeepTheRectangleInsideAndReport) {
  struct Case {
    const char *name;
    std::function<void(RPVideoSettingCrop &)> steps;
    std::vector<int> codes;
    int64_t left, top, width, height;
  };
  // The picture is 720x480. At 16:9 the full width gives 720 * 9 / 16 = 405 lines; at 4:3 the
  // height decides and gives 480 * 4 / 3 = 640. A width of 800 does not fit and is dropped without
  // a report.
  const Case cases[] = {
      {"ratio 16:9 on the whole picture", [](auto &c) { c.setCropRatio(1); }, {7}, 0, 0, 720, 405},
      {"ratio 4:3", [](auto &c) { c.setCropRatio(2); }, {7}, 0, 0, 640, 480},
      {"width beyond the picture", [](auto &c) { c.setFrameWidth(800); }, {}, 0, 0, 720, 480},
      {"width 360 at the source ratio", [](auto &c) { c.setFrameWidth(360); }, {7}, 0, 0, 360, 240},
      {"width 360 at 16:9",
       [](auto &c) {
         // 360 * 9 / 16 is 202.5, and the fraction is cut off, not rounded.
         c.setCropRatio(1);
         c.setFrameWidth(360);
       },
       {7, 7},
       0,
       0,
       360,
       202},
      {"left that would pass the edge is ignored but reported",
       [](auto &c) {
         // 500 + 360 = 860 would pass the right edge at 720, so the left stays 0. The report is
         // still sent, so a count of codes is no proof of a change.
         c.setFrameWidth(360);
         c.setFrameLeft(500);
       },
       {7, 7},
       0,
       0,
       360,
       240},
      {"a wider rectangle is pulled left and down",
       [](auto &c) {
         // The last width makes the rectangle 600x400. From 300 and 200 it would reach 900 and
         // 600, so it moves to 720 - 600 = 120 and 480 - 400 = 80. That one call accounts for the
         // reports beyond the first three.
         c.setFrameWidth(360);
         c.setFrameLeft(300);
         c.setFrameTop(200);
         c.setFrameWidth(600);
       },
       {7, 7, 7, 7, 7, 7},
       120,
       80,
       600,
       400},
      {"height mirrors width", [](auto &c) { c.setFrameHeight(240); }, {7}, 0, 0, 360, 240},
      {"reset",
       [](auto &c) {
         c.setCropRatio(9);
         c.setFrameWidth(100);
         c.setFrameLeft(20);
         c.resetAction();
       },
       {7, 7, 7, 7, 7},
       0,
       0,
       720,
       480},
  };
  for (const auto &c : cases) {
    auto crop = RPVideoSettingCrop::initWith(720, 480);
    Recorder rec;
    // Set after the item is built, so the codes come from the steps alone.
    crop->setDelegate(&rec);
    c.steps(*crop);
    // The name of the row is added to each failure, as the loop would otherwise not show which
    // case broke.
    EXPECT_EQ(rec.codes, c.codes) << c.name;
    EXPECT_EQ(
        (std::vector<int64_t>{crop->frameLeft(), crop->frameTop(), crop->frameWidth(), crop->frameHeight()}),
        (std::vector<int64_t>{c.left, c.top, c.width, c.height}))
        << c.name;
  }
}

TEST(RPVideoSettingCrop, FilterTakesStoredPixelsAndNeverDividesByZero) {
  auto crop = RPVideoSettingCrop::initWith(720, 480);
  crop->setPixRatio(0.5f);
  crop->setFrameWidth(200);
  crop->setFrameLeft(100);
  auto params = crop->filterArr();
  ASSERT_EQ(params.size(), 1u);
  auto *p = static_cast<RPCropParameter *>(params[0]);
  // A pixel ratio of 0.5 means that twice as many pixels are stored across: 100 becomes 200 and
  // 200 becomes 400. The height is 200 * 480 / 720 = 133 and is not scaled. The crop's top counts
  // from the bottom and the filter's y from the top, so y is 480 - 133 - 0 = 347.
  EXPECT_EQ((std::vector<int>{p->x(), p->y(), p->height(), p->width()}),
            (std::vector<int>{200, 347, 133, 400}));
  // A ratio of 0 would make the division above impossible, so it is stored as 1. The same
  // parameter object is then filled with new values.
  crop->setPixRatio(0.0f);
  EXPECT_EQ(crop->filterArr()[0], p) << "updated in place";
  EXPECT_EQ(crop->pixRatio(), 1.0f);

  // Decoded without a size, or on a source of size 0: nothing divides by zero
  // and an empty rectangle makes no parameter at all.
  for (auto [w, h] : {std::pair<int64_t, int64_t>{0, 0}, {0, 480}, {720, 0}}) {
    // Each pair has at least one side of 0, so the source ratio cannot be formed. Every setter
    // that works with it is called once to reach each division.
    auto bare = RPVideoSettingCrop::initWith(w, h);
    Recorder rec;
    bare->setDelegate(&rec);
    bare->setFrameWidth(0);
    bare->setFrameHeight(0);
    bare->setCropRatio(0);
    bare->resetAction();
    EXPECT_TRUE(bare->filterArr().empty()) << w << "x" << h;
  }
  // Made without any size, the state in which a decoder starts before it reads the keys.
  auto decoded = rpMake<RPVideoSettingCrop>();
  decoded->setCropRatio(0);
  decoded->setFrameWidth(0);
  EXPECT_TRUE(decoded->filterArr().empty());
}

TEST(RPVideoSettingCrop, NilIsIgnoredAndBothSidesAreAnnounced) {
  auto crop = RPVideoSettingCrop::initWith(720, 480);
  int widthSignals = 0, heightSignals = 0;
  QObject::connect(crop.get(), &RPVideoSettingCrop::frameWidthChanged, [&] { ++widthSignals; });
  QObject::connect(crop.get(), &RPVideoSettingCrop::frameHeightChanged, [&] { ++heightSignals; });
  // The write succeeds as far as the property system is concerned, yet the width stays and no
  // signal is sent.
  EXPECT_TRUE(crop->setProperty("frameWidth", QVariant()));
  EXPECT_EQ(crop->frameWidth(), 720) << "nil is ignored";
  crop->setProperty("frameWidth", QVariant(qint64(360)));
  crop->setProperty("cropRatio", QVariant(1));
  // Setting the width changes the height to 240, and the ratio then changes it to 202. Each write
  // announces both sides, because bound views would otherwise show a stale partner value.
  EXPECT_EQ(widthSignals, 2);
  EXPECT_EQ(heightSignals, 2);
  EXPECT_EQ(crop->property("frameHeight").toLongLong(), 202);

  crop->setEnableCrop(true);
  auto back = roundTrip(crop.get());
  ASSERT_TRUE(back);
  // The list fixes names and order of the stored keys. A renamed key would no longer be found in
  // archives that already exist.
  EXPECT_EQ(keysOf(crop.get()),
            (std::vector<std::string>{"frameLeft", "frameTop", "frameWidth", "frameHeight", "sizeStr",
                                      "sizeWidth", "sizeHeight", "enableCrop", "cropRatio", "pixRatio"}));
  EXPECT_EQ(back->sizeStr(), "720x480");
  EXPECT_TRUE(back->enableCrop());
  // Compares what the filter will do rather than the single fields, so a value that was stored but
  // not restored shows up wherever it matters.
  auto *a = static_cast<RPCropParameter *>(crop->filterArr()[0]);
  auto *b = static_cast<RPCropParameter *>(back->filterArr()[0]);
  EXPECT_EQ((std::vector<int>{a->x(), a->y(), a->height(), a->width()}),
            (std::vector<int>{b->x(), b->y(), b->height(), b->width()}));
}

TEST(RPVideoSettingEffect, CodesOrderAndScales) {
  auto fx = RPVideoSettingEffect::init();
  // With all values neutral no filter is made, so an untouched item costs nothing in the graph.
  EXPECT_TRUE(fx->filterArr().empty());
  Recorder rec;
  fx->setDelegate(&rec);
  fx->setBrightness(10);
  auto params = fx->filterArr();
  ASSERT_EQ(types(params), std::vector<int>{RPFilterParameterTypeEq});
  auto *eq = static_cast<RPEqParameter *>(params[0]);
  // Values are stored in hundredths: 10 becomes 0.1. The untouched contrast and saturation come
  // out as 1, which leaves the picture as it is.
  EXPECT_FLOAT_EQ(eq->brightness(), 0.1f);
  EXPECT_FLOAT_EQ(eq->contrast(), 1.0f);
  EXPECT_FLOAT_EQ(eq->saturation(), 1.0f);

  fx->setHue(150);
  fx->setSharp(1500);
  fx->setVignette(30);
  fx->setVibrance(20);
  fx->setCoreImageType(2);
  fx->setDeinterlace(true);
  // The second identical call adds no code, which is why 8 stands only once in the list below.
  fx->setDeinterlace(true);
  fx->setContrast(1000);
  EXPECT_EQ(rec.codes, (std::vector<int>{10, 12, 11, 14, 13, 15, 8, 10}));
  params = fx->filterArr();
  // The order is fixed by the item and does not follow the order of the setter calls. Brightness
  // was set first, yet its equaliser comes last.
  EXPECT_EQ(types(params), (std::vector<int>{RPFilterParameterTypeCoreImage, RPFilterParameterTypeVibrance,
                                             RPFilterParameterTypeVignette, RPFilterParameterTypeUnsharp,
                                             RPFilterParameterTypeHue, RPFilterParameterTypeDeinterlace,
                                             RPFilterParameterTypeEq}));
  EXPECT_FLOAT_EQ(static_cast<RPHueParameter *>(params[4])->hue(), 1.5f);
  // Sharpness has a scale of its own: 1500 is divided by 1000, while hue, vignette and vibrance
  // are divided by 100.
  EXPECT_FLOAT_EQ(static_cast<RPUnsharpParameter *>(params[3])->amount(), 1.5f);
  EXPECT_FLOAT_EQ(static_cast<RPVignetteParameter *>(params[2])->strength(), 0.3f);
  EXPECT_FLOAT_EQ(static_cast<RPVibranceParameter *>(params[1])->intensity(), 0.2f);
  // Kept as a plain pointer to compare addresses later; the item owns the parameter.
  auto *hue = params[4];

  fx->setCanDeinterlace(false);
  EXPECT_EQ(types(fx->filterArr()).size(), 6u) << "no deinterlace without canDeinterlace";
  // 100 is the neutral hue, so its filter leaves the list and five remain.
  fx->setHue(100);
  EXPECT_EQ(types(fx->filterArr()).size(), 5u);
  fx->setHue(120);
  // Hue is still at index 4, because the deinterlace filter that dropped out stood behind it. The
  // item kept the parameter while the value was neutral.
  EXPECT_EQ(fx->filterArr()[4], hue) << "the same parameter comes back, updated";

  // copyVob into an item with a delegate: 10,10,12,11,14,13,15,10, then 8
  // only when the switch differs.
  auto target = RPVideoSettingEffect::init();
  Recorder rec2;
  target->setDelegate(&rec2);
  target->copyVob(*fx);
  // The closing 8 appears because the switch is on in the origin and off in the new target. The
  // second copy finds them equal and sends only the first eight codes.
  EXPECT_EQ(rec2.codes, (std::vector<int>{10, 10, 12, 11, 14, 13, 15, 10, 8}));
  rec2.codes.clear();
  target->copyVob(*fx);
  EXPECT_EQ(rec2.codes, (std::vector<int>{10, 10, 12, 11, 14, 13, 15, 10}));
  // The origin had this turned off above, while the target keeps the value it was created with. It
  // describes the item's own source, not an edit to carry over.
  EXPECT_TRUE(target->canDeinterlace()) << "canDeinterlace is not copied";
  rec2.codes.clear();
  target->resetAction();
  // Resetting reports like a copy, and the 8 is back because the switch goes from on to off.
  EXPECT_EQ(rec2.codes, (std::vector<int>{10, 10, 12, 11, 14, 13, 15, 10, 8}));
  EXPECT_TRUE(target->filterArr().empty());
}

TEST(RPVideoSettingEffect, DeinterlacingSurvivesARoundTrip) {
  auto fx = RPVideoSettingEffect::init();
  fx->setDeinterlace(true);
  // Too large for 32 bits on purpose. Storing keeps the low 32 bits, and -5000000000 + 4294967296
  // = -705032704 is what comes back.
  fx->setContrast(-5000000000);
  EXPECT_EQ(keysOf(fx.get()),
            (std::vector<std::string>{"contrast", "brightness", "saturation", "hue", "sharp", "vignette",
                                      "vibrance", "deinterlace", "coreImageType"}));
  auto context = rpMake<RPVideoEditorContext>();
  // The item joins the context after its switch was set, so the context never heard the setter.
  // The next line gives it the report it missed.
  context->addSettingItem(fx);
  context->videoNeedUpdateGraph(true, RPVideoSettingType::Deinterlace);  // as the setter did
  ASSERT_TRUE(context->deinterlaced());
  auto back = KeyedUnarchiver::unarchiveObjectOfClassWithData<RPVideoEditorContext>(
      *KeyedArchiver::archivedDataWithRootObject(context.get()));
  ASSERT_TRUE(back);
  auto item = back->getItemWith<RPVideoSettingEffect>();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->contrast(), -705032704) << "32 bits, sign-extended";
  EXPECT_TRUE(item->canDeinterlace());
  // The flag in the context is separate from the switch in the item. If decoding restored only the
  // item, the two would disagree and the graph would be built on the wrong one.
  EXPECT_TRUE(back->deinterlaced()) << "the flag agrees with the restored switch";
  EXPECT_EQ(types(item->filterArr()).back(), RPFilterParameterTypeEq);
  EXPECT_EQ(types(item->filterArr()).front(), RPFilterParameterTypeDeinterlace);
}

TEST(RPVideoSettingWartMark, OverlayArgumentsCodesAndArchive) {
  const auto dir = dwtest::makeTempDir("mark");
  const QString text = QString::fromStdString((dir / "waterMarkImg.png").string());
  const QString image = QString::fromStdString((dir / "logo.png").string());
  // Content and name disagree, so the picture loads only if its format is taken from the bytes and
  // not from the ending. The two files differ in width, 8 and 6, which later shows which one is in
  // use.
  QImage(8, 4, QImage::Format_ARGB32).save(text, "TIFF");  // TIFF under a .png name
  QImage(6, 6, QImage::Format_ARGB32).save(image, "PNG");

  auto mark = RPVideoSettingWartMark::init();
  Recorder rec;
  mark->setDelegate(&rec);
  EXPECT_TRUE(mark->filterArr().empty());
  // 1 selects the text picture and 2 the image file. With no path for the selected kind there is
  // nothing to overlay, so no parameter is made.
  mark->setImageWaterMark(1);
  EXPECT_TRUE(mark->filterArr().empty()) << "a text mark before its picture exists";
  mark->setTextImagePath(text);
  mark->setImagePath(image);
  auto params = mark->filterArr();
  ASSERT_EQ(params.size(), 1u);
  auto *o = static_cast<RPOverlayParameter *>(params[0]);
  // The rectangle a new mark starts with, read in the order x, y, height, width: the last two are
  // easy to mix up.
  EXPECT_EQ((std::vector<int>{o->x(), o->y(), o->height(), o->width()}),
            (std::vector<int>{100, 200, 30, 138}));
  EXPECT_FLOAT_EQ(o->factor(), 0.5f);
  EXPECT_EQ(o->path(), text.toStdString());
  EXPECT_EQ(mark->waterMarkImg().width(), 8);
  // Both paths are stored side by side, so changing the kind only switches between them and the
  // text picture is not lost.
  mark->setImageWaterMark(2);
  EXPECT_EQ(static_cast<RPOverlayParameter *>(mark->filterArr()[0])->path(), image.toStdString());
  EXPECT_EQ(mark->waterMarkImg().width(), 6);

  mark->setImagex(1);
  mark->setTextString("x");
  mark->setEnableWaterMark(true);
  // The fractions are cut off: 100.9 becomes 100. The x of 1 set just before is replaced along
  // with the other three values.
  mark->imageFrameChange(QRectF(10.7, 20.2, 100.9, 50.5));
  // Eight changing calls were made since the recorder was attached but only five codes arrived, so
  // some of them store their value silently.
  EXPECT_EQ(rec.codes, (std::vector<int>{16, 16, 16, 16, 16}));
  EXPECT_EQ((std::vector<int64_t>{mark->imagex(), mark->imagey(), mark->imageWidth(), mark->imageHeight()}),
            (std::vector<int64_t>{10, 20, 100, 50}));

  EXPECT_EQ(
      keysOf(mark.get()),
      (std::vector<std::string>{"imagex", "imagey", "imageWidth", "imageHeight", "transparency", "imagePath",
                                "textString", "imageWaterMark", "enableWaterMark", "textImagePath"}));
  auto back = roundTrip(mark.get());
  ASSERT_TRUE(back);
  // The key is in the archive, as the list above shows, but decoding leaves the switch off. The
  // other values come back.
  EXPECT_FALSE(back->enableWaterMark()) << "never read back";
  EXPECT_EQ(back->imagePath(), image);
  EXPECT_EQ(back->textString(), "x");
  EXPECT_EQ(back->imageWidth(), 100);

  // Apply-to-all copy: plain rectangle, then 16 for each coded value.
  auto target = RPVideoSettingWartMark::init();
  Recorder rec2;
  target->setDelegate(&rec2);
  target->copyMarkVob(*mark);
  EXPECT_EQ(rec2.codes, (std::vector<int>{16, 16, 16, 16}));
  // Copying does carry the switch, unlike decoding.
  EXPECT_TRUE(target->enableWaterMark());
  EXPECT_EQ(target->imagey(), 20);
}

TEST(RPVideoSettingRatota, SizesCodesAndFreshParameters) {
  struct Case {
    int64_t degrees;
    uint64_t w, h;
  };
  auto rot = RPVideoSettingRatota::init();
  rot->setWidth(1920);
  rot->setHeight(1080);
  for (const Case &c :
       {Case{90, 1080, 1920}, Case{180, 1920, 1080}, Case{270, 1080, 1920}, Case{45, 2202, 1920}}) {
    rot->setDegress(c.degrees);
    auto params = rot->filterArr();
    ASSERT_EQ(params.size(), 1u);
    auto *r = static_cast<RPRotateFilterParameter *>(params[0]);
    EXPECT_EQ((std::vector<uint64_t>{r->angle(), r->width(), r->height()}),
              (std::vector<uint64_t>{uint64_t(c.degrees), c.w, c.h}));
    // Padding is needed just for the quarter turns; neither 180 nor 45 degrees asks for it.
    EXPECT_EQ(rot->needPad(), c.degrees == 90 || c.degrees == 270);
  }
  // Holding a reference keeps the old parameter's memory in use. Without it the new one could land
  // at the same address and the comparison would fail by chance.
  RPPtr<RPFilterParameter> first(rot->filterArr()[0]);
  EXPECT_NE(rot->filterArr()[0], first.get()) << "a fresh rotate parameter on every call";
  EXPECT_EQ(first->retainCount(), 1) << "the item let go of the old one";

  Recorder rec;
  rot->setDelegate(&rec);
  // Each of the three edits has its own code: 3 for the angle, 6 and 5 for the two flips. The
  // width below sends none, and resetting sends the same three once more.
  rot->setDegress(0);
  rot->setVFlip(true);
  rot->setHFlip(true);
  rot->setWidth(5);
  // An angle of 0 makes no rotate filter, and the flips stand vertical first.
  EXPECT_EQ(types(rot->filterArr()),
            (std::vector<int>{RPFilterParameterTypeFlipV, RPFilterParameterTypeFlipH}));
  rot->resetRatota();
  EXPECT_EQ(rec.codes, (std::vector<int>{3, 6, 5, 3, 6, 5}));
  EXPECT_TRUE(rot->filterArr().empty());

  rot->setDegress(90);
  // Needs more than 32 bits, so cutting it as the effect item does would change it.
  rot->setHeight(5000000000);
  EXPECT_EQ(keysOf(rot.get()), (std::vector<std::string>{"degress", "vFlip", "hFlip", "width", "height"}));
  auto back = roundTrip(rot.get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->degress(), 90);
  EXPECT_EQ(back->height(), 5000000000) << "64 bits, unlike every other item";
}

TEST(RPVideoSettingsSubtitle, PathsStreamsAndWhatCanBeDrawn) {
  const auto dir = dwtest::makeTempDir("sub");
  const auto srt = dir / "a.srt";
  dwtest::writeFile(srt, "1\n00:00:00,000 --> 00:00:02,000\nHELLO\n");
  const QString srtPath = QString::fromStdString(srt.string());

  auto sub = RPVideoSettingsSubtitle::init();
  Recorder rec;
  sub->setDelegate(&rec);
  EXPECT_EQ(sub->subTitlePath(), noSubTitleStr);
  EXPECT_TRUE(sub->filterArr().empty());
  EXPECT_FALSE(sub->subTitleArr());
  // The answer says whether a subtitle will be drawn, not just what the delegate replied, so it is
  // false here although the recorder says true.
  EXPECT_FALSE(sub->setSubTitlePathWith(noSubTitleStr)) << "NO for no subtitle, the delegate answering YES";
  EXPECT_TRUE(sub->setSubTitlePathWith(srtPath));
  auto params = sub->filterArr();
  ASSERT_EQ(params.size(), 1u);

  // Files that cannot be drawn add nothing, and the answer says so.
  const auto bogus = dir / "not-subtitles.srt";
  // The length is given because the text starts with a zero byte; without it the string would be
  // empty and a different case would be tested.
  dwtest::writeFile(bogus, std::string("\x00\x01\x02garbage", 10));
  // Three ways to fail: no such file, a relative name that is not looked up beside the first file,
  // and a file whose content is no subtitle.
  for (const QString &p : {QString::fromStdString((dir / "gone.srt").string()), QStringLiteral("a.srt"),
                           QString::fromStdString(bogus.string())}) {
    EXPECT_FALSE(sub->setSubTitlePathWith(p)) << p.toStdString();
    EXPECT_TRUE(sub->filterArr().empty()) << p.toStdString();
  }

  sub->setSourePath("/some/video.mkv");
  // A stream number above 0 makes the video file itself the subtitle path, and 0 goes back to no
  // subtitle. The source path must therefore be set first.
  sub->setEmbeddedSubTitleIdx(2);
  EXPECT_EQ(sub->subTitlePath(), "/some/video.mkv");
  sub->setEmbeddedSubTitleIdx(0);
  EXPECT_EQ(sub->subTitlePath(), noSubTitleStr);
  // Five path calls and two stream calls make seven codes. Failed paths report too, while storing
  // the source path does not.
  EXPECT_EQ(rec.codes, (std::vector<int>{2, 2, 2, 2, 2, 2, 2}));

  EXPECT_EQ(keysOf(sub.get()),
            (std::vector<std::string>{"subTitlePath", "selectSubtitleArr", "embeddedSubtitleArr",
                                      "embeddedSubTitleIdx", "sourePath"}));
  auto back = roundTrip(sub.get());
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->subTitleArr());
  // A new item has no list at all, but a decoded one has an empty list, so code that reads it must
  // accept both.
  EXPECT_TRUE(back->subTitleArr()->isEmpty()) << "empty, not absent";
  sub->addSubTitleArrObject(srtPath);
  sub->addEmbeddedSubtitleArr("fre");
  // The stream number is checked after decoding together with both lists, so none of the three may
  // depend on the others being empty.
  sub->setEmbeddedSubTitleIdx(3);
  back = roundTrip(sub.get());
  EXPECT_EQ(back->subTitleArr()->value(0), srtPath);
  EXPECT_EQ(back->embeddedSubtitleArr()->value(0), "fre");
  EXPECT_EQ(back->embeddedSubTitleIdx(), 3);
}

TEST(RPVideoSettingsVolume, ParametersCodesAndTheFadeOutStart) {
  auto vol = RPVideoSettingsVolume::init();
  EXPECT_TRUE(vol->filterArr().empty());
  Recorder rec;
  vol->setDelegate(&rec);
  // The duration is what the fade-out start is counted back from, so it has to be known before
  // that filter can be made.
  vol->setDurationTicks(1000);
  vol->setEnableVolume(true);
  EXPECT_TRUE(rec.codes.empty()) << "plain stores";
  vol->setFadeOutValue(100);
  vol->setFadeInValue(50);
  vol->setEnableFadeOut(true);
  vol->setEnableFadeIn(true);
  auto params = vol->filterArr();
  ASSERT_EQ(params.size(), 2u);
  auto *out = static_cast<RPAudioFadeFilterParameter *>(params[0]);
  auto *in = static_cast<RPAudioFadeFilterParameter *>(params[1]);
  // Each fade is one tick longer than its value: 100 gives 101, and the start is 1000 - 101 = 899.
  // The fade-in of 51 ticks starts at 0.
  EXPECT_EQ((std::vector<int64_t>{out->type(), out->length(), out->start()}),
            (std::vector<int64_t>{19, 101, 899}));
  EXPECT_EQ((std::vector<int64_t>{in->type(), in->length(), in->start()}), (std::vector<int64_t>{18, 51, 0}));

  // The gain is cut to a whole number over a base of 100, so 99.9 gives 99. A value that is not a
  // number becomes 0, since converting it directly to an integer would be undefined.
  for (auto [gain, expect] : {std::pair<float, int>{150.0f, 150}, {99.9f, 99}, {NAN, 0}}) {
    vol->setVolumeValue(gain);
    params = vol->filterArr();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(static_cast<RPVolumeParameter *>(params[0])->gain(), expect);
    EXPECT_EQ(static_cast<RPVolumeParameter *>(params[0])->base(), 100);
  }
  vol->setEnableFadeOut(false);
  vol->setEnableFadeOut(true);
  // Index 1, because the volume filter now stands before it. Switching off removes the fade from
  // the list but keeps the object.
  EXPECT_EQ(vol->filterArr()[1], out) << "reused after off and on";

  // Long titles: 64-bit ticks in memory, and a start never before 0.
  vol->setDurationTicks(3 * 3600 * int64_t(1000000));
  vol->setFadeOutValue(5000000);
  // Three hours are 10800000000 ticks, beyond 32 bits, so a narrower type anywhere in the sum
  // would give a wrong start.
  EXPECT_EQ(static_cast<RPAudioFadeFilterParameter *>(vol->filterArr()[1])->start(), 10800000000 - 5000001);
  vol->setDurationTicks(50);
  // 50 - 5000001 would be far below 0, so a fade longer than the title starts at its beginning.
  EXPECT_EQ(static_cast<RPAudioFadeFilterParameter *>(vol->filterArr()[1])->start(), 0);

  rec.codes.clear();
  vol->resetToDefault();
  // The volume comes first, then both fades twice, as each fade has a length and a switch to put
  // back.
  EXPECT_EQ(rec.codes, (std::vector<int>{17, 18, 19, 18, 19}));
  EXPECT_TRUE(vol->filterArr().empty());

  // Decoded: duration 0, so the fade-out waits for its owner to set it.
  vol->setVolumeValue(80.0f);
  vol->setFadeOutValue(100);
  vol->setEnableFadeOut(true);
  EXPECT_EQ(keysOf(vol.get()), (std::vector<std::string>{"fadeInValue", "fadeOutValue", "volumeValue",
                                                         "enableFadeIn", "enableFadeOut", "enableVolume"}));
  auto back = roundTrip(vol.get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->durationTicks(), 0);
  EXPECT_TRUE(back->enableVolume());
  // The fade is switched on in the archive, but the duration is not stored and is 0 here. Its
  // start cannot be worked out, so only the volume filter is made until the length is set.
  EXPECT_EQ(types(back->filterArr()), std::vector<int>{RPFilterParameterTypeVolume});
  back->setDurationTicks(1000);
  EXPECT_EQ(types(back->filterArr()),
            (std::vector<int>{RPFilterParameterTypeVolume, RPFilterParameterTypeAudioFadeOut}));
}

TEST(RPVideoEditorContext, ApplyToAllWithTheRealItems) {
  auto source = rpMake<RPVideoEditorContext>();
  auto fx = RPVideoSettingEffect::init();
  source->addSettingItem(fx);
  // The item is already in the context, so these setters report to it, unlike the copies made
  // below.
  fx->setHue(130);
  fx->setDeinterlace(true);
  auto mark = RPVideoSettingWartMark::init();
  source->addSettingItem(mark);
  mark->setTransparency(70);

  auto target = rpMake<RPVideoEditorContext>();
  // The target starts without items, so each copy has to create one of its own there. Sharing the
  // source's item would let a later edit in one context change the other.
  target->copyEffectFrom(source.get());
  target->copyWaterMarkFrom(source.get());
  auto items = target->videoItemArr();
  ASSERT_EQ(items.size(), 2u);
  auto copied = target->getItemWith<RPVideoSettingEffect>();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->hue(), 130);
  EXPECT_TRUE(copied->deinterlace());
  EXPECT_TRUE(copied->canDeinterlace());
  EXPECT_FALSE(target->deinterlaced()) << "a new item is copied before it is added: no code";
  // Read from the target's own item, which proves that the watermark copy reached it independently
  // of the effect copy.
  EXPECT_EQ(target->getItemWith<RPVideoSettingWartMark>()->transparency(), 70);
}

}  // namespace
