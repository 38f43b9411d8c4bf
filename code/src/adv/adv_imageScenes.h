#pragma once

// The scene templates as the image page shows and names them: the English name a record carries and
// the text shown, translated in the context of the combo that shows it.

#include "device/dev_sceneBlock.h"

#include <QString>

namespace advscene {

constexpr int kSceneCount = sceneblock::kSceneCount;
constexpr int kTemplateCount = 16;

// The English name of a scene template (the name a record carries); empty for values outside 0-15.
QString templateName(int value);
// The template's text translated in the given context.
QString templateText(int value, const char *context);

} // namespace advscene
