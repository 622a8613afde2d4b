#pragma once
// Captions with an Alt shortcut: an "&" marks the letter that Alt presses, "&&" shows one "&".

#include <QString>

// The caption as it reads on screen and to assistive tools: the marking "&" left out, every
// "&&" shown as one "&". "Sa&ve Theme" reads "Save Theme", "Find && Replace" "Find & Replace".
QString withoutMnemonic(const QString& caption);
