// The console client's local commands (".name params"), registered on the session's client.
// A coordinate X, Y or Z is a whole number, or "~" / "~N": the player's own node (the node its
// feet are in) plus N on that axis, so scripts work wherever the player stands.
//
//   .step SECONDS          let game time pass
//   .pos                   where the player is, health and breath
//   .goto X Y Z            walk the player's feet into node X Y Z along a straight line,
//                          stopping at walkable nodes (as a client moves its own player)
//   .look X Y Z            turn to look at a node
//   .node X Y Z            the node there: name, param1, param2, light, its info text
//   .dig X Y Z             dig a node and tell what was gained
//   .place X Y Z [above|under|+x|-x|+z|-z]
//                          place the wielded item against node X Y Z: into the neighbour
//                          on that side (above = on top), by default the side facing the
//                          player
//   .punch X Y Z | .punch object ID
//   .rightclick X Y Z      right-click a node (node forms open this way)
//   .use                   use the wielded item on what the player looks at
//   .wield N               hold hotbar slot N (from 1)
//   .inv [LIST]            the player's lists, or one list ("[LOCATION/]LIST")
//   .move FROM I TO J [COUNT]
//                          move a stack; FROM and TO are "[LOCATION/]LIST" (LOCATION:
//                          current_player, context, nodemeta:X,Y,Z, detached:NAME), slots from 1
//   .craft [COUNT]         craft from the "craft" grid into "main", COUNT times (default
//                          once), stopping early when the grid no longer makes anything
//   .form                  show the open form again
//   .press NAME [FIELD=VALUE ...]
//                          fill fields of the open form and press a button
//   .close                 close the open form
//   .hud                   the HUD elements
//   .objects [RADIUS]      objects near the player (default 10 nodes)
//   .respawn 1|2           ask to respawn (1) or revive (2)
//   .quit                  leave the game
#pragma once

namespace qv::app {

class PlaySession;

void register_console_commands(PlaySession& session);

}  // namespace qv::app
