#include "engine/script/arguments.h"

#include <cstring>

#include "engine/script/command.h"

namespace qv {

int ConsumeArguments(const char* signature) {
  char token[kTokenSize];
  size_t count = std::strlen(signature);
  for (size_t i = 0; i < count; ++i) {
    bool last = i + 1 == count;
    switch (signature[i]) {
      case 'n': last ? ArgIntLast() : ArgInt(); break;
      case 't': last ? ArgTextLast(token) : ArgText(token); break;
      default: last ? ArgRawLast(token) : ArgRaw(token); break;
    }
  }
  return 1;
}

}  // namespace qv
