// Runs discwright-probe's Scenebase subcommands on files written here.
#include "RPStorage.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTextInfoTools.h"

#include "testsupport.h"

#include <gtest/gtest.h>

using namespace scenebase;

namespace {

dwtest::CommandResult probe(std::vector<std::string> args) {
  args.insert(args.begin(), DW_PROBE_PATH);
  return dwtest::run(args);
}

}  // namespace

TEST(ProbeTemplateDump, PrintsAStoredPage) {
  auto page = rpMake<ZTMenuTemplate>();
  page->setName("Winter");
  page->setAspect(DVDMenuAspect43);
  auto b = rpMake<ZTMenuButton>();
  b->setFrame({852, 480, 100, 100});
  b->setLabeString("Chapter \"one\"");
  page->addButton(b.get());
  auto t = rpMake<ZTMenuText>();
  t->setFrame({10, 20, 300, 40});
  t->setTextInfo(RPPtr<ZTMenuTextInfo>::adopt(ZTMenuTextInfoTools::createTextInfoWithString("Hello")).get());
  page->addText(t.get());
  const auto dir = dwtest::makeTempDir("dump");
  const std::string path = (dir / "temp.data").string();
  {
    RPStorageFileIO io(path.c_str(), true);
    RPStorage storage(&io);
    page->writeToStorage(&storage, 0);
    ASSERT_TRUE(storage.endWrite());
  }
  const auto r = probe({"template-dump", path});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("name \"Winter\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("aspect 0 (4:3)\n"), std::string::npos);
  EXPECT_NE(r.out.find("text 0 frame 10 20 300 40 label \"Hello\""), std::string::npos);
  EXPECT_NE(r.out.find("button 0 type 0 style 0 frame 852 480 100 100 display 768 576 90.1408 90.1408"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("label \"Chapter \\\"one\\\"\""), std::string::npos);

  dwtest::writeFile(dir / "garbage.data", "not a page");
  for (const auto &bad : {(dir / "garbage.data").string(), (dir / "missing.data").string()}) {
    const auto e = probe({"template-dump", bad});
    EXPECT_EQ(e.exitCode, 1);
    EXPECT_EQ(e.err.rfind("error: ", 0), 0u) << e.err;
    EXPECT_EQ(e.out, "");
  }
}
