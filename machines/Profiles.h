#pragma once

#include "builder/BuildMachine.h"

#include <cstdint>

// The build procedure of a catalog machine.
TProfile FindProfile(uint32_t Machine);

// What the builder needs to know of machine Number, its profile included; for
// a number outside the catalog, no machine's facts and no profile, so that
// building fails with "machine N is not one of the supported machines".
TBuildMachine BuildMachine(uint32_t Number);

void MakeM01(TRomloom& Rom);
void MakeM02(TRomloom& Rom);
void MakeM03(TRomloom& Rom);
void MakeM04(TRomloom& Rom);
void MakeM05(TRomloom& Rom);
void MakeM06(TRomloom& Rom);
void MakeM07(TRomloom& Rom);
void MakeM08(TRomloom& Rom);
void MakeM09(TRomloom& Rom);
void MakeM10(TRomloom& Rom);
void MakeM11(TRomloom& Rom);
void MakeM12(TRomloom& Rom);
void MakeM13(TRomloom& Rom);
void MakeM14(TRomloom& Rom);
void MakeM18(TRomloom& Rom);
