// The system's descriptions of its errors, which every "(os error N)" text starts with.
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/path.h"

namespace vorn::platform {
namespace {

// Windows and wine word some errors differently; either is the system's own text.
TEST(SystemError, DescriptionsAreTheSystemsOwnTexts) {
  struct Case {
    int number;
    std::set<std::string> texts;
  };
  const std::vector<Case> cases =
      kWindowsPaths
          ? std::vector<Case>{{2,
                               {"The system cannot find the file specified.", "File not found."}},
                              {3,
                               {"The system cannot find the path specified.", "Path not found."}},
                              {5, {"Access is denied.", "Access denied."}}}
          : std::vector<Case>{{2, {"No such file or directory"}},
                              {5, {"Input/output error"}},
                              {21, {"Is a directory"}}};
  for (const Case &c : cases)
    EXPECT_EQ(c.texts.count(error_description(c.number)), 1u) << error_description(c.number);
  EXPECT_FALSE(error_description(invalid_path_error()).empty());
}

TEST(SystemError, AnUnknownNumberStillGetsAText) {
  EXPECT_FALSE(error_description(987654).empty());
}

} // namespace
} // namespace vorn::platform
