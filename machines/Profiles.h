#pragma once

#include <cstdint>

class TRomloom;

// A machine's build procedure: lays out the whole image in the builder.
using TProfile = void (*)(TRomloom& Rom);

// The build procedure of a catalog machine.
TProfile FindProfile(uint32_t Machine);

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
