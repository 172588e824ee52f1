#pragma once

#include <QString>

namespace clipdesk {

// Where the video editor keeps its edit snapshot, for code outside the editor.
class RPDataSavePath {
 public:
  // ".../<Application Support>/<bundle identifier>/EditData/edit.data", the
  // folder made when missing; empty without an Application Support folder.
  static QString getEditFileDefaultPath();
  // The user's Application Support folder, empty when the system names none.
  static QString getUserSupportAppSupportDirectory();
};

}  // namespace clipdesk
