// The death form "bultin:death" (10 by 6): a full-form panel headed "You died.", a one-line
// aphorism, what a plain respawn costs with the button btn_respawn ("Respawn"), and what a
// revive keeps with the button btn_revive ("Revive"). Its input asks the server for respawn
// mode 2 on btn_revive, and mode 1 on btn_respawn or on closing the form ("quit").
#pragma once

#include <functional>
#include <string>

#include "engine/forms/input.h"

namespace qv::builtin {

inline constexpr const char* kDeathFormName = "bultin:death";
inline constexpr const char* kDeathChatLine = "You died.";
inline constexpr int kRespawnModePlain = 1;
inline constexpr int kRespawnModeRevive = 2;

// Translates a shown text (identity when there is no translation).
using TranslateFn = std::function<std::string(const std::string&)>;

std::string death_form(const TranslateFn& tr = {});

// The respawn mode the input asks for: 2, 1, or 0 when it asks for nothing.
int death_form_choice(const FormFields& fields);

}  // namespace qv::builtin
