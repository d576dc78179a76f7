// The easing families, one file each, as plain functions of progress t in [0, 1]. Only the
// table in easing.cpp calls them; code outside the tween library goes through Evaluate.
#pragma once

namespace engine::easing {

using Curve = float (*)(float t);

float Linear(float t);

float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);

float InCubic(float t);
float OutCubic(float t);
float InOutCubic(float t);

float InSine(float t);
float OutSine(float t);
float InOutSine(float t);

float InBack(float t);
float OutBack(float t);
float InOutBack(float t);

float InElastic(float t);
float OutElastic(float t);
float InOutElastic(float t);

float Spring(float t);

}  // namespace engine::easing
