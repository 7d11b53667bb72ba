// The gallery catalogue's defaults: the product's own picture counts and
// unlock registers; its names come with the game's profile.
#include "engine/core/product.h"

#include <cstring>

namespace qv {

namespace {
constexpr int32_t kDefaultPictures[kCgCategories] = {37, 45, 18, 20, 26, 13, 30, 30, 39, 33};
constexpr int32_t kDefaultFirstRegister = 500;  // category g: 500 + 50 g
}  // namespace

CgCategory g_cgCatalogue[kCgCategories];

void ResetCgCatalogue() {
  std::memset(g_cgCatalogue, 0, sizeof g_cgCatalogue);
  for (int g = 0; g < kCgCategories; ++g) {
    g_cgCatalogue[g].pictures = kDefaultPictures[g];
    g_cgCatalogue[g].firstRegister = kDefaultFirstRegister + 50 * g;
  }
}

int CgPages(int category) {
  int n = g_cgCatalogue[category].pictures;
  return n <= 9 ? 1 : (n + 8) / 9;
}

namespace {
struct CatalogueDefaults {
  CatalogueDefaults() { ResetCgCatalogue(); }
} g_catalogueDefaults;
}  // namespace

}  // namespace qv
