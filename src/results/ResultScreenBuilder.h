#pragma once

namespace kivo {

class GameObject;
class LevelProgressView;
class ProgressView;
class ResultScreen;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui

// The strip of the levels of a sequence, six items with the gift at the end
// over a bar, centred `fromTop` canvas units below the top of `parent`.
ProgressView& BuildLevelStrip(GameObject& parent, float fromTop);

// The race bar on `holder` (a pinned interface object): the current level's
// item at its left end, the next level's at its right, the bar between.
LevelProgressView& BuildLevelBar(GameObject& holder);

// Lays out the result screen in `screen` (a full-size panel of a 1080 x 2340
// reference canvas) under its `headline`: the level strip of six, the coin reward
// with its multiplier button and no-thanks button, the gift box, the progress
// toward the next character with its speed-up offer, and the new-character
// reveal; returns the screen's component, its views wired. Collected coins fly
// to `coinCounter` (the counter's coin).
ResultScreen& BuildResultScreen(GameObject& screen, ui::Text& headline,
                                ui::RectTransform& coinCounter);

}  // namespace kivo
