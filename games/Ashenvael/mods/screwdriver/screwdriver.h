// The Ashenvael mod `screwdriver`: a tool that turns the facedir node it points at, and the node
// hook `on_rotate` with which a node refuses, limits or performs its own turning.
//
// A node definition carries the hook in its `ext` as an OnRotate value:
// - absent: the node turns when the fallback tests pass (a node box, if any, is "fixed"; the
//   node's dig test allows the user);
// - OnRotate::never() (the hook is false): the node never turns;
// - a function: it decides alone (the dig test is not asked) and answers Refuse (nothing
//   changes, no wear), Done (it turned or changed the node itself; the tool wears) or Set (the
//   screwdriver sets the new param2).
#pragma once

#include <functional>
#include <optional>

#include "engine/content/defs.h"
#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace ashenvael::screwdriver {

enum class RotateMode { Face = 1, Axis = 2 };  // the next turn about the axis / the next axis
enum class RotateAnswer { Refuse, Done, Set };

using RotateFn = std::function<RotateAnswer(qv::Server&, qv::Vec3s pos, qv::NodeInfo node, qv::ObjectHandle user,
                                            RotateMode mode, uint8_t new_param2)>;

struct OnRotate {
  RotateFn fn;  // empty: the hook is false
  static OnRotate never() { return {}; }
  static OnRotate with(RotateFn f) { return {std::move(f)}; }
};

// Ready-made hook functions: disallow refuses always; rotate_simple turns in face mode only.
RotateAnswer disallow(qv::Server&, qv::Vec3s, qv::NodeInfo, qv::ObjectHandle, RotateMode, uint8_t);
RotateAnswer rotate_simple(qv::Server&, qv::Vec3s, qv::NodeInfo, qv::ObjectHandle, RotateMode mode, uint8_t);

constexpr int kUses = 200;

// The param2 after one turn: the bits from 32 up stay; face mode walks the turn 0..3 within the
// axis, axis mode walks the axes 0..5 with turn 0 (axes 6 and 7 go to 0).
uint8_t next_param2(uint8_t param2, RotateMode mode);
// The wear of one turn on the 0..65535 scale: 65535 / (uses - 1), rounded to nearest.
int wear_per_turn(int uses);

// Turns the pointed node. Answers the stack (worn outside creative mode) after a turn, nothing
// when the turn was refused.
std::optional<qv::ItemStack> handler(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle user,
                                     const qv::PointedThing& pointed, RotateMode mode, int uses = kUses);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::screwdriver
