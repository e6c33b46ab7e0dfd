/*
 * Builds the death form as one string from the app element builders, and turns the fields that
 * come back from it into a respawn mode. The two halves meet only in the button names, so a name
 * changed in death_form must change in death_form_choice as well.
 */
#include "builtin/client/death_form.h"

#include "builtin/common/app_forms.h"

namespace qv::builtin {

namespace {

constexpr const char* kAphorism = "Death is not to be feared; only a life not lived.";
constexpr const char* kRespawnCosts = "× Inventory empty\n× Armor empty";
constexpr const char* kReviveKeeps = "√ Inventory Keep\n√ Armor Keep\n√ Immune damage";
constexpr const char* kReviveColor = "#fce9ae";
constexpr const char* kKeepColor = "#e31c12";

}  // namespace

std::string death_form(const TranslateFn& tr) {
  // Calling an empty std::function throws, so without a translator the text passes through
  // unchanged.
  auto t = [&](const char* s) { return tr ? tr(s) : std::string(s); };
  const TextOptions list_text{.align = "left", .valign = "left", .font_size = 20};
  TextOptions keep_text = list_text;
  keep_text.color = kKeepColor;
  return form_size(10, 6) + dialog_full(t("You died.")) +
         text_box({0.5, 0.9, 9, 0.8}, t(kAphorism), {.align = "center", .font_size = 24}) +
         text_box({0.8, 2.0, 4, 1.4}, t(kRespawnCosts), list_text) +
         ma_button({0.8, 4.3, 3.8, 1}, button_images("button_default_gray.png", "button_default_pressed.png"),
                   "btn_respawn", t("Respawn")) +
         text_box({5.4, 2.0, 4, 1.9}, t(kReviveKeeps), keep_text) +
         ma_button({5.4, 4.3, 3.8, 1}, button_images("button_default_red.png", "button_default_pressed.png"),
                   "btn_revive", t("Revive"), kReviveColor);
}

int death_form_choice(const FormFields& fields) {
  // Revive is tested first, so fields that hold both btn_revive and quit give 2, not 1.
  if (fields.count("btn_revive")) return kRespawnModeRevive;
  if (fields.count("btn_respawn") || fields.count("quit")) return kRespawnModePlain;
  return 0;
}

}  // namespace qv::builtin
