// Feeds arbitrary bytes to the page reader (behind a matching container header
// and checksum) and to the rich-text decoder.
#include "RPStorage.h"
#include "ZTMenuRichText.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTextInfoTools.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>

using namespace scenebase;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  (void)ZTMenuRichText::fromBytes(data, size);
  // The container header is built by hand: these eight bytes, the body length in eight bytes, then
  // the body's CRC-32 in four, with the body behind it.
  RPBytes content = {'R', 'P', 'K', 'S', 1, 0, 0, 0};
  // Lowest byte first: a size of 300 is written as 2c 01 and six zeros.
  for (int i = 0; i < 8; ++i) content.push_back(uint8_t(uint64_t(size) >> (8 * i)));
  const uint32_t crc = uint32_t(crc32(0, data, uInt(size)));
  for (int i = 0; i < 4; ++i) content.push_back(uint8_t(crc >> (8 * i)));
  content.insert(content.end(), data, data + size);
  RPStorageMemoryIO io(content);
  RPStorage storage(&io);
  auto page = rpMake<ZTMenuTemplate>();
  // The lists are walked whatever the read made of the input, so the accessors also have to cope
  // with a partly filled page.
  page->readFromStorage(&storage, 0);
  for (int i = 0; i < page->countOfButtonList(); ++i) (void)page->buttonAtIndex(i)->labeString();
  for (int i = 0; i < page->countOfTextList(); ++i)
    (void)ZTMenuTextInfoTools::stringWithTextInfo(page->textAtIndex(i)->textInfo());
  (void)page->buttonsElementCross();
  return 0;
}
