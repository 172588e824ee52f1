#pragma once

#include "ZTPlayerAdapters.h"

namespace clipdesk {

// The video editor's copies of the player adapters.
using RPPlayerDelegate = dwcommon::RPPlayerDelegate;
using RPPlayerDelegateObject = dwcommon::PlayerDelegateObject;

// A data source over a bare demuxer source. The path form always opens with
// flag 1. The demuxer-source form holds one reference of its own, which its
// destructor releases.
class RPVideoSourceItem : public dwcommon::VideoSourceItem {
 public:
  explicit RPVideoSourceItem(const char *path) : dwcommon::VideoSourceItem(path, true) {}
  explicit RPVideoSourceItem(RPDemuxerSource *source) : dwcommon::VideoSourceItem(source) {}
};

}  // namespace clipdesk
