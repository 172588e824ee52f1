#pragma once

#include <QString>

// The update library's interface language. There is no update service here:
// the code is kept and logged, for the windows the library would show.
class RWLanguageManager {
 public:
  static RWLanguageManager *sharedObject();

  void setLanguageCode(const QString &code);
  QString languageCode() const { return languageCode_; }
  // How many times the language was handed over.
  int languageCodeChanges() const { return changes_; }

 private:
  RWLanguageManager() = default;
  QString languageCode_;
  int changes_ = 0;
};
