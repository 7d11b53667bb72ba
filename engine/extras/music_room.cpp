#include "engine/extras/music_room.h"

#include <cstdio>

#include "engine/core/input.h"
#include "engine/extras/navigation.h"
#include "engine/extras/screen.h"
#include "engine/graphics/surface.h"
#include "engine/media/midi.h"

namespace qv {

namespace {

// 2 and 3 carry the playing mark; 5 and 6 are the same screens unmarked.
constexpr int kNormal = 2, kHighlighted = 3, kPlaying = 4, kCleanNormal = 5, kCleanHighlighted = 6;
constexpr int kComposed = kSceneSurface;
constexpr int kTracks = 6, kStopItem = 6, kBackItem = 7;
constexpr int kRoomMidiMode = 5;  // play, repeating

constexpr ScreenRect kItems[8] = {
    {50, 163, 180, 135}, {243, 163, 180, 135}, {437, 163, 180, 135}, {182, 312, 189, 135},
    {375, 312, 180, 135}, {569, 312, 180, 135}, {550, 545, 100, 35}, {680, 545, 100, 35},
};

void StopMusic(uint32_t window) { PlayMidi(window, "0", kMidiStopMode); }

void RemoveMark() {
  CopyScreen(kNormal, kCleanNormal);
  CopyScreen(kHighlighted, kCleanHighlighted);
}

void PlayTrack(uint32_t window, int k) {
  RemoveMark();
  CopyScreenRect(kNormal, kPlaying, kItems[k]);
  CopyScreenRect(kHighlighted, kPlaying, kItems[k]);
  char name[16];
  std::snprintf(name, sizeof name, "BGM%02d.mid", k + 1);
  PlayMidi(window, name, kRoomMidiMode);
}

struct Room {
  uint32_t window;
  int selection = -1;
  ScreenLoop loop{kScreenMusicRoom};
};

void TrackPass(Room& r) {
  for (int k = 0; k < kTracks; ++k) {
    if (!Hovered(r.window, kItems[k]) && k != r.selection) continue;
    HighlightItem(kItems[k]);
    if (!Confirmed(kItems[k])) continue;
    PlayTrack(r.window, k);
    AnnounceScreen(r.loop);
    return;
  }
}

// The stop and back buttons, cleared on every pass they are not highlighted. 1 to leave.
int ButtonPass(Room& r) {
  for (int item = kStopItem; item <= kBackItem; ++item) {
    const ScreenRect& rect = kItems[item];
    if (!Hovered(r.window, rect) && item != r.selection) {
      CopyScreenRect(kComposed, kNormal, rect);
      continue;
    }
    HighlightItem(rect);
    if (!Confirmed(rect)) continue;
    CopyScreen(kComposed, kNormal);
    if (item == kBackItem) {
      StopMusic(r.window);
      return 1;
    }
    RemoveMark();
    StopMusic(r.window);
    AnnounceScreen(r.loop);
  }
  return 0;
}

}  // namespace

int RunMusicRoom(uint32_t window) {
  LoadScreenPicture("sound00A", kNormal);
  LoadScreenPicture("sound00B", kHighlighted);
  LoadScreenPicture("sound00C", kPlaying);
  CopyScreen(kCleanNormal, kNormal);
  CopyScreen(kCleanHighlighted, kHighlighted);
  CopyScreen(kComposed, kNormal);
  Room r;
  r.window = window;
  AnnounceScreen(r.loop);
  int result = 0;
  for (;;) {
    const int arrow = TakeArrow();
    if (arrow >= 0) {
      r.selection = MusicRoomMove(r.selection, static_cast<NavKey>(arrow));
      AnnounceScreen(r.loop);
    }
    TrackPass(r);
    if (TakeRightClick()) {
      StopMusic(window);
      result = 1;
      break;
    }
    if (ButtonPass(r)) {
      result = 1;
      break;
    }
    if (!EndScreenPass(&r.loop)) break;
  }
  EndScreen();
  return result;
}

}  // namespace qv
