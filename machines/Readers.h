#pragma once

// The image readers of the machine profiles, one beside each build procedure:
// each reads the tables its Make wrote and fills the games, the count and the
// options.

#include "machines/ImageReader.h"

using TReader = void (*)(const TImageView& Rom, TImageContents& Contents);

void ReadM01(const TImageView& Rom, TImageContents& Contents);
void ReadM02(const TImageView& Rom, TImageContents& Contents);
void ReadM03(const TImageView& Rom, TImageContents& Contents);
void ReadM04(const TImageView& Rom, TImageContents& Contents);
void ReadM05(const TImageView& Rom, TImageContents& Contents);
void ReadM06(const TImageView& Rom, TImageContents& Contents);
void ReadM07(const TImageView& Rom, TImageContents& Contents);
void ReadM08(const TImageView& Rom, TImageContents& Contents);
void ReadM09(const TImageView& Rom, TImageContents& Contents);
void ReadM10(const TImageView& Rom, TImageContents& Contents);
void ReadM11(const TImageView& Rom, TImageContents& Contents);
void ReadM12(const TImageView& Rom, TImageContents& Contents);
void ReadM13(const TImageView& Rom, TImageContents& Contents);
void ReadM14(const TImageView& Rom, TImageContents& Contents);
void ReadM18(const TImageView& Rom, TImageContents& Contents);
