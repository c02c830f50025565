#include "common.h"
float4 c[2] : register(c3);
float4x3 bones[20];
sampler2D s : register(s1);
float4 main() : COLOR { return c[0]; }
