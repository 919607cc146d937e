// Player-chosen names on plates and panels: a name wider than its room is shrunk to fit it.
#pragma once

#include "engine/Node.h"

// Scales `label` down (never up) so that its width stays within `width`.
inline void FitName(engine::Node* label, float width) {
    const float w = label->getContentSize().width;
    label->setScale(w > width ? width / w : 1.0f);
}
