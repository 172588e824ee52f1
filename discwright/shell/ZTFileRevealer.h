#pragma once

#include <QString>

#include <functional>

namespace discwright {

// Shows a file or folder selected in the desktop's file manager, through its
// FileManager1 service on the session bus; without one, the parent folder is
// opened. Nothing goes through a shell.
class ZTFileRevealer {
 public:
  using Revealer = std::function<void(const QString &path)>;

  static void reveal(const QString &path);
  // Puts another revealer in place (tests) and answers the one it replaces.
  static Revealer setRevealer(Revealer revealer);

  // The default: FileManager1.ShowItems, else the folder opened by URL. NO when
  // neither could be asked.
  static bool revealWithFileManager(const QString &path);
};

}  // namespace discwright
