// The product's own data, read from the game profile at start-up: the pack
// and script keys, the window title, the speaker table, the eye-blink table, the menu buttons.
#pragma once
#include <cstdint>

namespace qv {

// Product data from the game profile.
constexpr int kFortunes = 38;
constexpr int kProfileTextSize = 128;
struct Profile {
  char scrambleKey[47];  // 46 printable ASCII characters
  char scriptKey[7];     // 6 upper-case letters
  char soundFont[520];   // host path (UTF-8) of the MIDI soundfont; empty: the system's
  char icon[520];        // host path (UTF-8) of the window's icon, a PNG; empty: none
  char title[128];       // the window title, Shift-JIS
  char homePage[256];    // the maker's home page, an http(s) address; empty: none
  // The register viewer's texts, Shift-JIS: the label group's title, the two
  // headings of the fortune, and the fortune lines.
  char viewerTitle[kProfileTextSize];
  char fortuneHeading[kProfileTextSize];
  char secondHeading[kProfileTextSize];
  char fortunes[kFortunes][kProfileTextSize];
};
extern Profile g_profile;

struct SpeakerEntry {
  char name[64];  // Shift-JIS; empty: free entry
  int32_t red, green, blue;
  int32_t spare;
};
struct BlinkEntry {
  char picture[64];
  int32_t frames;
  int32_t width, height;
  int32_t unused[2];
  int32_t x, y;
  int32_t timing[3];  // entry 0 only: [1] frame interval, [2] base pause
  int32_t anchor;
};
struct ButtonEntry {
  int32_t enabled;
  int32_t hitX, hitY, hitW, hitH;
  int32_t lightX, lightY, lightW, lightH;
};
constexpr int kSpeakers = 80;
constexpr int kBlinkEntries = 32;
constexpr int kButtons = 8;
extern SpeakerEntry g_speakers[kSpeakers];
extern BlinkEntry g_blinks[kBlinkEntries];
extern ButtonEntry g_buttons[kButtons];

// The CG gallery's catalogue: per category the picture count, the global
// register that unlocks its first picture (picture i: that register + i) and
// the picture names, entry i shown at page i div 9, slot i mod 9.
constexpr int kCgCategories = 10;
constexpr int kCgNamesPerCategory = 50;
constexpr int kCgNameSize = 255;
struct CgCategory {
  int32_t pictures;
  int32_t firstRegister;
  char names[kCgNamesPerCategory][kCgNameSize];
};
extern CgCategory g_cgCatalogue[kCgCategories];
// The catalogue's defaults: the product's counts and registers, no names.
void ResetCgCatalogue();
// The category's page count: its pictures in pages of nine, at least one page.
int CgPages(int category);

}  // namespace qv
