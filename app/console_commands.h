// The console client's local commands (".name params"), registered on the session's client.
// A coordinate X, Y or Z is a whole number, or "~" / "~N": the player's own node (the node its
// feet are in) plus N on that axis, so scripts work wherever the player stands.
//
//   .step SECONDS          let game time pass
//   .pos                   where the player is, health and breath
//   .goto X Y Z            walk to node X Y Z with the controls held, through the server's
//                          physics (see walk.h); tells where it ended and the game time taken
//   .keys [KEY ...]        hold these controls from now on (up, down, left, right, jump,
//                          sneak, aux1, dig, place, zoom); none lets go of all
//   .sneak on|off, .jump   hold sneak; one jump
//   .fly|.fast|.noclip on|off
//                          switch a movement mode (each needs its privilege)
//   .look X Y Z | .look yaw PITCH_DEG YAW_DEG
//                          turn to look at a node or in a direction
//   .node X Y Z            the node there: name, param1, param2, light, its info text
//   .dig [X Y Z]           dig a node (default: the pointed one) and tell what was gained
//   .place [X Y Z [above|under|+x|-x|+z|-z]]
//                          place the wielded item against node X Y Z (default: what is
//                          pointed at) and tell where it went
//   .punch [X Y Z] | .punch object ID|NAME
//   .rightclick [X Y Z] | .rightclick object ID|NAME
//                          (NAME: the nearest entity of that name within 10 nodes)
//   .use                   use the wielded item on what the player points at
//   .drop [COUNT]          drop the wielded stack, or COUNT of it
//   .wield N               hold hotbar slot N (from 1)
//   .inv [LIST]            the player's lists, or one list ("[LOCATION/]LIST")
//   .move FROM I TO J [COUNT]
//                          move a stack; FROM and TO are "[LOCATION/]LIST" (LOCATION:
//                          current_player, context, nodemeta:X,Y,Z, detached:NAME), slots from 1
//   .craft [COUNT]         craft from the "craft" grid into "main", COUNT times (default
//                          once), stopping early when the grid no longer makes anything
//   .form                  show the open form again
//   .press NAME [FIELD=VALUE ...], .enter [FIELD=VALUE ...]
//                          fill fields of the open form and press a button, or Enter
//   .check NAME true|false, .select NAME ROW, .tab NAME N, .scroll NAME N
//   .choose NAME ENTRY     choose a drop-down's entry (its text, or its number from 1); the
//                          form's values go to the server at once, as when a drop-down changes
//   .close                 close the open form
//   .hud                   the HUD elements
//   .objects [RADIUS]      objects near the player (default 10 nodes)
//   .respawn 1|2           ask to respawn (1) or revive (2), after death only
//   .quit                  leave the game
#pragma once

namespace qv::app {

class PlaySession;

void register_console_commands(PlaySession& session);

}  // namespace qv::app
