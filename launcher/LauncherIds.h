#pragma once

// Resource, control and text ids of the launcher, and its fixed names.

#include <array>
#include <cstdint>

namespace Launcher {

// Settings file.
inline constexpr char kSettingsSection[] = "GORVA_BENCHMARK";
inline constexpr char kLanguageKey[] = "LANGUAGE";
inline constexpr char kCharacterKey[] = "CHARACTER";
inline constexpr char kResolutionKey[] = "RESOLUTION";
inline constexpr char kLoopKey[] = "LOOP";
inline constexpr char kSettingsFileSuffix[] = "\\data\\config.ini";
inline constexpr char kBenchmarkFileSuffix[] = "\\data\\Corvane.exe";
inline constexpr char kDataFolderSuffix[] = "\\data";

inline constexpr char16_t kInstanceMutexName[] = u"CORLAUNCH-100";
inline constexpr char kReturnArgument[] = "return";

inline constexpr int kExitStarted = 0;
inline constexpr int kExitNotStarted = 1;

// Languages and presets.
inline constexpr int kLanguageJapanese = 0;
inline constexpr int kLanguageEnglish = 1;
inline constexpr int kLanguageGerman = 2;
inline constexpr int kLanguageFrench = 3;
inline constexpr int kLanguageCount = 4;
inline constexpr int kLanguageNotChosen = -1;
inline constexpr int kPresetCount = 9;  // 0-7 characters, 8 random
inline constexpr int kResolutionHigh = 0;
inline constexpr int kResolutionLow = 1;

// String tables ("BINARY" resources) of languages 0-3.
inline constexpr std::array<std::uint32_t, kLanguageCount> kStringTableIds = {500, 501, 502, 503};

// Dialog templates and their results.
inline constexpr unsigned kAgreementDialog = 103;
inline constexpr unsigned kSettingsDialog = 105;
inline constexpr unsigned kLanguageDialog = 145;
inline constexpr int kAgreementDeclined = 0;
inline constexpr int kAgreementAccepted = 1;
inline constexpr int kSettingsQuit = 0;
inline constexpr int kSettingsStart = 1;

// Controls.
inline constexpr int kNoControlId = -1;
inline constexpr int kDeclineButton = 1001;
inline constexpr int kAcceptButton = 1002;
inline constexpr int kAgreementEdit = 1021;
inline constexpr int kLoopCheckBox = 1012;
inline constexpr int kStartButton = 1013;
inline constexpr int kQuitButton = 1014;
inline constexpr int kPictureControl = 1016;
inline constexpr int kHighRadio = 1017;
inline constexpr int kLowRadio = 1018;
inline constexpr int kCharacterGroup = 1019;
inline constexpr int kResolutionGroup = 1020;
inline constexpr int kLanguageOkButton = 1022;
inline constexpr int kLanguageDialogList = 1023;
inline constexpr int kSettingsLanguageList = 1024;
inline constexpr int kLanguageGroup = 1025;
inline constexpr std::array<int, kPresetCount> kPresetRadios = {1004, 1005, 1006, 1007, 1008,
                                                                1009, 1010, 1011, 1015};
inline constexpr std::array<int, 2> kResolutionRadios = {kHighRadio, kLowRadio};

// Pictures (bitmaps) of presets 0-8 and the program icon.
inline constexpr std::array<unsigned, kPresetCount> kPresetBitmaps = {156, 157, 158, 159, 160,
                                                                      161, 162, 163, 155};
inline constexpr int kPictureWidth = 160;
inline constexpr int kPictureHeight = 216;
inline constexpr unsigned kProgramIcon = 144;

// Texts.
inline constexpr int kTextSettingsCaption = 100;
inline constexpr int kTextAgreementCaption = 101;
inline constexpr int kTextAccept = 102;
inline constexpr int kTextDecline = 103;
inline constexpr int kTextSelectCharacter = 104;
inline constexpr std::array<int, kPresetCount> kPresetTexts = {105, 106, 107, 108, 109, 110, 111, 112, 113};
inline constexpr int kTextResolution = 114;
inline constexpr std::array<int, 2> kResolutionTexts = {115, 116};
inline constexpr int kTextLoop = 117;
inline constexpr int kTextStart = 118;
inline constexpr int kTextQuit = 119;
inline constexpr int kTextLanguage = 120;
inline constexpr std::array<int, kLanguageCount> kLanguageNameTexts = {121, 122, 123, 124};
inline constexpr std::array<int, kLanguageCount> kLanguageListPositions = {0, 1, 2, 3};
inline constexpr int kTextDataCorrupted = 127;
inline constexpr int kTextUnableToRun = 128;
inline constexpr int kTextAgreement = 129;
inline constexpr int kTextOk = 130;

}  // namespace Launcher
