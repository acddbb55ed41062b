#pragma once

// A parameterised test is named by what its case prints (its PrintTo), in the letters and
// digits GoogleTest allows: a case printing "5 rows, Max minus 3" runs as ".../5RowsMaxMinus3",
// and CTest shows that name.
//
//   INSTANTIATE_TEST_SUITE_P(Max, SitemapWriterSplit, testing::Values(...), testsupport::PrintedName());

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// The letters and digits of the text; each word after the first begins with a capital.
std::string identifierOf(const std::string& text);

struct PrintedName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return identifierOf(testing::PrintToString(info.param));
    }
};

} // namespace testsupport
