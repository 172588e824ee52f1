#pragma once

#include "RPObject.h"
#include "RPPlayerDataSource.h"
#include "RPPlayerDelegate.h"

#include <cstdint>
#include <memory>

class QWidget;

// A video player: decodes ahead on its own thread, shows pictures on time
// against a clock in one or more views, and plays sound through the audio
// device when there is one (otherwise the clock runs on its own).
//
// Control operations are made on the thread that created the player, except
// pause(), which may also be called from the player's own callbacks.
class RPVideoPlayerControl : public RPObject {
 public:
  enum Status { StatusStopped = 0, StatusPaused = 1, StatusEnded = 2, StatusPlaying = 3 };

  // A new player has one view, at index 0.
  RPVideoPlayerControl();
  ~RPVideoPlayerControl() override;

  // Adds views until one exists at `index`.
  void addPlayerView(int index);
  // The widget that shows the pictures of a view; the caller places it. The
  // player deletes views that have no parent when it is destroyed.
  QWidget *playerViewAtIndex(int index) const;
  int numberOfPlayerViews() const;

  // Null detaches; both wait out a callback in flight.
  void setDelegate(RPPlayerDelegate *delegate);
  void setDataSource(RPVideoPlayerDataSource *source);

  void play();
  void pause();
  // Reports the stop to the delegate; the next play starts from the beginning.
  void stop();
  // Absolute position in ticks, passed on to the data source.
  void seek(int64_t position);
  int status() const;
  int64_t currentPosition() const;
  void setVolume(float volume);
  // Shows the current frame again (through the frame hook); only posts a request.
  void refresh();
  // Writes the current picture of view 0, at the source's size.
  bool snapshootToPath(const char *path);

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};
