// SPDX-License-Identifier: MIT
// The application window hears the system's broadcasts of changed settings: the settings
// broadcast (WM_SETTINGCHANGE, once WM_WININICHANGE) and the shell's "TaskbarCreated" each reset
// the thread's locale to the user's and read the decimal separator again, so the next click
// calculates with the user's new mark. A change made by another program does not reach a running
// program under wine (it keeps a process's locale), and wine without a display creates no window,
// so this changes the user's setting from within and hands each message to what the application
// window calls for every message.
#include "frontends/win32/application.h"
#include "calc/number_format.h"
#include "ui/format_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SettingsBroadcast : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t mark[8] = {};
        ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8), 0);
        saved_ = mark;
    }
    void TearDown() override { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str()); }

    std::wstring saved_;
};

TEST_F(SettingsBroadcast, EachBroadcastReadsTheSeparatorAgainWithTheUsersLocale)
{
    ReadLocaleFormatSettings();
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    const struct {
        const char* name;
        UINT message;
        const wchar_t* mark;
    } broadcasts[] = {
        {"WM_SETTINGCHANGE", WM_SETTINGCHANGE, L"#"},
        {"WM_WININICHANGE", WM_WININICHANGE, L";"},
        {"TaskbarCreated", taskbarCreated, L"~"},
    };
    for (const auto& b : broadcasts) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, b.mark));
        // A thread locale other than the user's, which the broadcast must undo.
        SetThreadLocale(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT));
        ASSERT_NE(FormatSettings.decimalSeparator, static_cast<char>(b.mark[0]));
        EXPECT_TRUE(TApplication::SettingsBroadcastReceived(b.message));
        EXPECT_EQ(FormatSettings.decimalSeparator, static_cast<char>(b.mark[0]));
        EXPECT_EQ(GetThreadLocale(), GetUserDefaultLCID());
    }
}

TEST(SettingsBroadcastMessages, OnlyTheSettingsBroadcastsCount)
{
    EXPECT_TRUE(TApplication::IsSettingsBroadcast(WM_SETTINGCHANGE));
    EXPECT_TRUE(TApplication::IsSettingsBroadcast(WM_WININICHANGE));
    EXPECT_TRUE(TApplication::IsSettingsBroadcast(RegisterWindowMessageW(L"TaskbarCreated")));
    EXPECT_FALSE(TApplication::IsSettingsBroadcast(WM_PAINT));
    EXPECT_FALSE(TApplication::IsSettingsBroadcast(RegisterWindowMessageW(L"rechner.other")));
    // Any other message leaves the settings alone.
    ReadLocaleFormatSettings();
    const char before = FormatSettings.decimalSeparator;
    wchar_t saved[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, before == '#' ? L";" : L"#"));
    EXPECT_FALSE(TApplication::SettingsBroadcastReceived(WM_PAINT));
    EXPECT_EQ(FormatSettings.decimalSeparator, before);
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
}

}  // namespace
