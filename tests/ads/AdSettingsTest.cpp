/*
 * Runs AdSettings::parse over two tables of texts, those it must accept and those it must refuse.
 * An accepted text is laid over a base, and the result must hold both what the text names and what
 * it leaves alone. A refused text must give no settings and an error line that contains the
 * expected words.
 */
#include "platform/ads/AdSettings.h"

#include <gtest/gtest.h>

#include <string>

using namespace zeph;

namespace {

// The values expected after the parse, whether the text named them or they came from the base.
struct Good {
    const char* text;
    double fill;
    double delay;
    AdSettings::Fail fail;
};

struct Bad {
    const char* text;
    const char* says; // a part of the error line
};

} // namespace

TEST(AdSettingsTest, GoodTextSetsWhatItNamesAndKeepsTheRest) {
    AdSettings base;
    // No case sets a fill of 0.25 or a delay of 2, so finding them afterwards means they were
    // kept: "fill=0" must give 0 and 2.
    base.fillRate = 0.25;
    base.loadDelay = 2.0;
    const Good cases[] = {
        {"fill=0.5 delay=3 fail=open", 0.5, 3.0, AdSettings::Fail::open},
        {"fail=load fill=0 delay=0", 0.0, 0.0, AdSettings::Fail::load},
        {"  fill=1\tdelay=0.25  ", 1.0, 0.25, AdSettings::Fail::none},
        {"fill=0", 0.0, 2.0, AdSettings::Fail::none},
        {"delay=3600", 0.25, 3600.0, AdSettings::Fail::none},
        {"fail=none", 0.25, 2.0, AdSettings::Fail::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = AdSettings::parse(c.text, base);
        // The lines below dereference the settings, so a refused text has to end the test here.
        ASSERT_TRUE(parsed.settings) << parsed.error;
        EXPECT_EQ(parsed.settings->fillRate, c.fill);
        EXPECT_EQ(parsed.settings->loadDelay, c.delay);
        EXPECT_EQ(parsed.settings->fail, c.fail);
        EXPECT_EQ(parsed.settings->adUnits, base.adUnits); // what the text cannot set stays
    }
}

TEST(AdSettingsTest, BadTextIsRefusedWithALineThatNamesTheFault) {
    // The last row shows that a comma does not separate settings: everything after the first
    // equals sign, "1,delay=1", is taken as the value of fill.
    const Bad cases[] = {
        {"", "no ad settings"},
        {"   ", "no ad settings"},
        {"fill", "\"fill\" is not key=value"},
        {"=0.5", "\"=0.5\" is not key=value"},
        {"colour=red", "unknown setting \"colour\""},
        {"fill=", "\"\" is not a number"},
        {"fill=half", "\"half\" is not a number"},
        {"fill=0.5x", "\"0.5x\" is not a number"},
        {"fill=+1", "\"+1\" is not a number"},
        {"fill=nan", "\"nan\" is not a number"},
        {"fill=1.5", "fill=1.5: the fill rate is from 0 to 1"},
        {"fill=-0.1", "the fill rate is from 0 to 1"},
        {"delay=-1", "delay=-1: the delay is from 0 to 3600 seconds"},
        {"delay=inf", "\"inf\" is not a number"},
        {"delay=3601", "the delay is from 0 to 3600"},
        {"fail=sometimes", "fail=sometimes: fail is load, open or none"},
        {"fail=LOAD", "fail is load, open or none"},
        {"fill=1 delay=1 fill=0", "fill is given twice"},
        {"fill=1,delay=1", "\"1,delay=1\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = AdSettings::parse(c.text);
        EXPECT_FALSE(parsed.settings);
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    }
}
