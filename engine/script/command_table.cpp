#include "engine/script/command_table.h"

#include "engine/extras/commands.h"
#include "engine/graphics/commands.h"
#include "engine/install/commands.h"
#include "engine/media/commands.h"
#include "engine/script/script_commands.h"
#include "engine/text/commands.h"
#include "engine/ui/commands.h"

namespace qv {

namespace {

// In the order of the command index; a number without a command has no name.
constexpr CommandEntry kCommands[kCommandCount] = {
    {0, "GraLoad", "tn", CmdGraLoad},
    {1, "GraCopy", "nn", CmdGraCopy},
    {2, "GraCopyRect", "nnnnnnnn", CmdGraCopyRect},
    {3, "GraShow", "x", CmdGraShow},
    {4, "GraTransition", "ntn", CmdGraTransition},
    {5, "GraCharaParam", "nnn", CmdGraCharaParam},
    {6, "GraBlend", "nnnnnnnnnnnn", CmdGraBlend},
    {7, nullptr, nullptr, nullptr},
    {8, nullptr, nullptr, nullptr},
    {9, nullptr, nullptr, nullptr},
    {10, "GraCompose", "n", CmdGraCompose},
    {11, "GraCharaOff", "n", CmdGraCharaOff},
    {12, "GraCharaSet", "nnnaaaa", CmdGraCharaSet},
    {13, "GraBgSet", "n", CmdGraBgSet},
    {14, "GraRecall", "x", CmdGraRecall},
    {15, "GraPartOff", "n", CmdGraPartOff},
    {16, "GraPartSet", "nnaaaann", CmdGraPartSet},
    {17, "GraMsgWindowFlg", "n", CmdGraMsgWindowFlg},
    {18, "GraCopyRectKey", "nnnnnnnn", CmdGraCopyRectKey},
    {19, "GraQuake", "nn", CmdGraQuake},
    {20, "CharFontSet", "xxxxx", CmdCharFontSet},
    {21, "MsgPosSet", "nn", CmdMsgPosSet},
    {22, "LineChar", "nnnnnnt", CmdLineChar},
    {23, "LineChar2", "nnnnnnt", CmdLineChar2},
    {24, nullptr, nullptr, nullptr},
    {25, nullptr, nullptr, nullptr},
    {26, nullptr, nullptr, nullptr},
    {27, nullptr, nullptr, nullptr},
    {28, nullptr, nullptr, nullptr},
    {29, nullptr, nullptr, nullptr},
    {30, "PlayWave", "tn", CmdPlayWave},
    {31, "PlayCD", "nn", CmdPlayCD},
    {32, "PlayTimeGetCD", "r", CmdPlayTimeGetCD},
    {33, "PlayMIDI", "tn", CmdPlayMIDI},
    {34, "PlayTimeGetMIDI", "r", CmdPlayTimeGetMIDI},
    {35, "PlayBGMWAVE", "tn", CmdPlayBGMWAVE},
    {36, "PlayTimeGetBGMWAVE", "r", CmdPlayTimeGetBGMWAVE},
    {37, nullptr, nullptr, nullptr},
    {38, "PlayTimeReset", "x", CmdPlayTimeReset},
    {39, "ScrRootSelect2", "r", CmdScrRootSelect2},
    {40, "ScrJump", "tx", CmdScrJump},
    {41, "ScrCall", "tx", CmdScrCall},
    {42, "ScrReturn", "x", CmdScrReturn},
    {43, "ScrRootSelect", "r", CmdScrRootSelect},
    {44, "ScrChoiceSet", "nnnnnnnnnnnnnt", CmdScrChoiceSet},
    {45, "PlayTimeSet", "n", CmdPlayTimeSet},
    {46, "PlayTimeGet", "nr", CmdPlayTimeGet},
    {47, "ScrWait", "n", CmdScrWait},
    {48, "ScrSaveTextSet", "ttt", CmdScrSaveTextSet},
    {49, "ScrSaveValueSet", "nn", CmdScrSaveValueSet},
    {50, "CalcRegInt", "rncn", CmdCalcRegInt},
    {51, "InsRegChar", "rt", CmdInsRegChar},
    {52, "if()", "ncn", CmdIf},
    {53, "CalcSetInt", "rn", CmdCalcSetInt},
    {54, "ScrJumpIfInt", "rntt", CmdScrJumpIfInt},
    {55, "ScrJumpIfInt2", "rntt", CmdScrJumpIfInt2},
    {56, "IntRandGet", "r", CmdIntRandGet},
    {57, "ClearInt", "rrn", CmdClearInt},
    {58, nullptr, nullptr, nullptr},
    {59, nullptr, nullptr, nullptr},
    {60, "PlayMovieInit", "x", CmdPlayMovieInit},
    {61, "PlayMovie", "t", CmdPlayMovie},
    {62, "ScrNoOp62", "x", CmdScrNoOp62},
    {63, "ScrNoOp63", "xx", CmdScrNoOp63},
    {64, "ScrNoOp64", "xxxx", CmdScrNoOp64},
    {65, nullptr, nullptr, nullptr},
    {66, nullptr, nullptr, nullptr},
    {67, nullptr, nullptr, nullptr},
    {68, nullptr, nullptr, nullptr},
    {69, nullptr, nullptr, nullptr},
    {70, nullptr, nullptr, nullptr},
    {71, nullptr, nullptr, nullptr},
    {72, nullptr, nullptr, nullptr},
    {73, nullptr, nullptr, nullptr},
    {74, nullptr, nullptr, nullptr},
    {75, nullptr, nullptr, nullptr},
    {76, nullptr, nullptr, nullptr},
    {77, nullptr, nullptr, nullptr},
    {78, "IntGlobalWriteSet", "n", CmdIntGlobalWriteSet},
    {79, "ExSceneMode", "r", CmdExSceneMode},
    {80, "GraRain", "nnnnn", CmdGraRain},
    {81, "GraScrollV", "ttnnnnn", CmdGraScrollV},
    {82, "GraScrollH", "ttnnnnn", CmdGraScrollH},
    {83, "GraRainScroll", "nnnnnnn", CmdGraRainScroll},
    {84, "ScrConfigMenu2", "x", CmdScrConfigMenu},
    {85, "ExMusicMode", "x", CmdExMusicMode},
    {86, "ExCgMode", "r", CmdExCgMode},
    {87, "ScrLoadMenu", "x", CmdScrLoadMenu},
    {88, "ScrConfigMenu", "x", CmdScrConfigMenu},
    {89, "ExCgGallery", "n", CmdExCgGallery},
    {90, "InstFileCopy", "ttttx", CmdInstFileCopy},
    {91, "ScrNoOp91", "xxxx", CmdScrNoOp91},
    {92, "InstFileDelete", "tt", CmdInstFileDelete},
    {93, "InstSelectFolderGet", "r", CmdInstSelectFolderGet},
    {94, "InstProgressInit", "nn", CmdInstProgressInit},
    {95, "InstFolderMake", "tt", CmdInstFolderMake},
    {96, "InstFolderRemove", "tt", CmdInstFolderRemove},
    {97, "InstRegistWrite", "nt", CmdInstRegistWrite},
    {98, "InstGetCdDrive", "rtr", CmdInstGetCdDrive},
    {99, "InstExecute", "n", CmdInstExecute},
    {100, "InstCheck", "r", CmdInstCheck},
};

constexpr bool EveryEntryAtItsNumber() {
  for (int i = 0; i < kCommandCount; ++i) {
    if (kCommands[i].number != i) return false;
    if ((kCommands[i].name == nullptr) != (kCommands[i].handler == nullptr)) return false;
  }
  return true;
}
static_assert(EveryEntryAtItsNumber(), "each command entry sits at its number and has a name and a handler");

}  // namespace

const CommandEntry* FindCommand(int32_t number) {
  if (number < 0 || number >= kCommandCount) return nullptr;
  const CommandEntry* entry = &kCommands[number];
  return entry->handler ? entry : nullptr;
}

const CommandEntry& CommandTableEntry(int index) { return kCommands[index]; }

}  // namespace qv
