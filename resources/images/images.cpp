// The pictures themselves are compiled-in resources; Qt links their
// registration into every executable that links this library.
namespace dwresources {
int imagesLibrary() {
  return 0;
}
}  // namespace dwresources
