#include "tests/support/disc.h"

#include <gtest/gtest.h>

#include "tests/support/support.h"

namespace qvtest {

void MakeDiscImage(const std::string& folder, const std::string& image, const std::string& label,
                   const std::string& names) {
  std::string output;
  int status = RunCommand("xorriso -as mkisofs " + names + " -V '" + label + "' -o '" + image + "' '" + folder + "'",
                          &output);
  ASSERT_EQ(status, 0) << output;
}

}  // namespace qvtest
