// The chess board `realchess:chessboard`: 32 pieces lying in the node's 64-slot list "board",
// moved by dragging; the move check judges each drag, the after-move handler writes what the
// move implies (the captured piece leaves, a pawn becomes a queen, the castling rook moves).
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/cravelle/parts.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::cravelle {

namespace {

constexpr int kSquares = 64;
// The list is drawn 8 squares to a row, so slot 0 is the top left one. The button's name, new, is
// the field that on_receive_fields looks for.
constexpr const char* kForm =
    "size[8,8.6;]bgcolor[#080808BB;true]background[0,0;8,8;chess_bg.png]button[3.1,7.8;2,2;new;New game]"
    "listcolors[#00000000;#00000000;#00000000;#30434C;#FFF]list[current_name;board;0,0;8,8;]";
constexpr const char* kKinds[] = {"pawn", "rook", "knight", "bishop", "queen", "king"};
// Columns 0 to 7 from the left, with % standing for the colour. The rook numbers matter:
// castling() and the castling flags take _1 as the rook of column 0 and _2 as that of column 7.
constexpr const char* kBackRank[] = {"rook_%_1", "knight_%_1", "bishop_%_1", "queen_%", "king_%",
                                     "bishop_%_2", "knight_%_2", "rook_%_2"};

struct Square {
  int x, y;
};
// Slots run row by row from the top: index 62 is x = 62 % 8 = 6 and y = 62 / 8 = 7, the bottom
// row; index_of() turns it back, 7 * 8 + 6.
Square square(int index) { return {index % 8, index / 8}; }
int index_of(int x, int y) { return y * 8 + x; }

// An empty square has an empty name and gives "", which is unequal to both colours; the move check
// relies on that for free targets.
std::string colour_of(std::string_view piece) {
  if (piece.find("white") != std::string_view::npos) return "white";
  if (piece.find("black") != std::string_view::npos) return "black";
  return "";
}
std::string kind_of(std::string_view piece) {
  for (const char* k : kKinds)
    if (piece.find(k) != std::string_view::npos) return k;
  return "";
}
// Swaps the colour in for the first %: "rook_%_1" and "white" give "realchess:rook_white_1". A
// pattern without % would make replace() throw.
std::string piece_name(const char* pattern, const std::string& colour) {
  std::string p = pattern;
  p.replace(p.find('%'), 1, colour);
  return "realchess:" + p;
}

// Holds references into the node's metadata, so it is meant for the length of one call; board_at()
// builds a new one for each move check and each after-move.
struct Board {
  Server& s;
  Vec3s pos;
  qv::NodeMeta& meta;
  qv::InventoryList& list;

  std::string at(int x, int y) const { return list.get_stack(index_of(x, y)).name; }
  bool empty(int x, int y) const { return list.get_stack(index_of(x, y)).empty(); }
  // Every square strictly between (fx, fy) and (tx, ty) on their row, column or diagonal.
  bool clear_between(int fx, int fy, int tx, int ty) const {
    // The step is -1, 0 or 1 on each axis. With nothing in the way the loop ends by hitting (tx,
    // ty) exactly, so the squares have to share a row, column or diagonal; straight() and
    // diagonal() test that first, on the left of their &&. Neighbouring squares have nothing
    // between them and give true.
    const int sx = (tx > fx) - (tx < fx), sy = (ty > fy) - (ty < fy);
    for (int x = fx + sx, y = fy + sy; x != tx || y != ty; x += sx, y += sy)
      if (!empty(x, y)) return false;
    return true;
  }
  long long flag(const std::string& key) const { return meta.get_int(key); }
  void set_flag(const std::string& key, int v) { meta.set_int(key, v); }
};

// The size check lets the callers index squares 0 to 63 without asking again.
std::optional<Board> board_at(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return std::nullopt;
  qv::InventoryList* list = meta->inventory().get_list("board");
  if (!list || list->size() != kSquares) return std::nullopt;
  return Board{s, pos, *meta, *list};
}

// Runs when the node is built and for a new game. Empty playerWhite and playerBlack are free
// seats, an empty lastMove lets either colour begin, and lastMoveTime 0 tells new_game() and
// can_dig() that no move has been made. A castling flag of 1 means that neither the king nor that
// rook has moved.
void reset(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  meta->set_string("formspec", kForm);
  meta->set_string("infotext", "Chess Board");
  for (const char* key : {"playerWhite", "playerBlack", "lastMove", "winner"}) meta->set_string(key, "");
  meta->set_int("lastMoveTime", 0);
  for (const char* key : {"castlingWhiteL", "castlingWhiteR", "castlingBlackL", "castlingBlackR"}) meta->set_int(key, 1);
  std::vector<ItemStack> squares(kSquares);
  for (int x = 0; x < 8; ++x) {
    squares[static_cast<size_t>(index_of(x, 0))] = ItemStack(piece_name(kBackRank[x], "black"));
    squares[static_cast<size_t>(index_of(x, 1))] = ItemStack("realchess:pawn_black_" + std::to_string(x + 1));
    squares[static_cast<size_t>(index_of(x, 6))] = ItemStack("realchess:pawn_white_" + std::to_string(x + 1));
    squares[static_cast<size_t>(index_of(x, 7))] = ItemStack(piece_name(kBackRank[x], "white"));
  }
  meta->inventory().set_size("board", kSquares);
  meta->inventory().set_width("board", 8);
  meta->inventory().set_list("board", std::move(squares));
  s.map().mark_modified(pos);
}

std::string flag_key(const std::string& colour, char side) {
  return std::string("castling") + (colour == "white" ? "White" : "Black") + side;
}

// White starts on row 6 and moves up (dir -1), black on row 1 and down. One step forward needs an
// empty square, one step aslant an enemy piece. A white pawn from (4, 6) to (4, 4) has dy = -2 = 2
// * dir: it has to stand on its start row, with (4, 4) and the passed (4, 5) empty.
bool pawn_rule(const Board& b, const std::string& colour, Square f, Square t) {
  const int dir = colour == "white" ? -1 : 1, start = colour == "white" ? 6 : 1;
  const int dx = t.x - f.x, dy = t.y - f.y;
  const std::string target = b.at(t.x, t.y);
  if (dy == dir) {
    if (dx == 0) return target.empty();
    if (std::abs(dx) == 1) return !target.empty() && colour_of(target) != colour;
    return false;
  }
  return dy == 2 * dir && dx == 0 && f.y == start && target.empty() && b.empty(f.x, f.y + dir);
}

bool straight(const Board& b, Square f, Square t) {
  return (f.x == t.x || f.y == t.y) && b.clear_between(f.x, f.y, t.x, t.y);
}
bool diagonal(const Board& b, Square f, Square t) {
  return std::abs(t.x - f.x) == std::abs(t.y - f.y) && b.clear_between(f.x, f.y, t.x, t.y);
}

// Castling towards column 6 (rook 2) or column 2 (rook 1), judged only; the rook is moved
// after the move.
bool castling(const Board& b, const std::string& colour, Square f, Square t) {
  // Needs the flag at 1, the numbered rook in its corner and the squares between king and rook
  // empty; on the left that takes in column 1, which the king does not cross. The rook is looked
  // for as well because its capture does not clear the flag.
  const int row = colour == "white" ? 7 : 0;
  if (f.y != row || t.y != row) return false;
  if (t.x == 6)
    return b.flag(flag_key(colour, 'R')) == 1 && b.at(7, row) == "realchess:rook_" + colour + "_2" &&
           b.clear_between(f.x, row, 7, row);
  if (t.x == 2)
    return b.flag(flag_key(colour, 'L')) == 1 && b.at(0, row) == "realchess:rook_" + colour + "_1" &&
           b.clear_between(0, row, f.x, row);
  return false;
}

// Judges the move and, for rook and king, also writes: a legal move clears castling flags, and
// nothing but reset() sets them to 1 again. allow_move() calls it as the last of its checks, since
// a refusal after it would leave flags cleared with no piece moved.
bool kind_rule(Board& b, const std::string& piece, const std::string& colour, Square f, Square t) {
  const std::string kind = kind_of(piece);
  const int adx = std::abs(t.x - f.x), ady = std::abs(t.y - f.y);
  if (kind == "pawn") return pawn_rule(b, colour, f, t);
  if (kind == "knight") return (adx == 1 && ady == 2) || (adx == 2 && ady == 1);
  if (kind == "bishop") return diagonal(b, f, t);
  if (kind == "queen") return straight(b, f, t) || diagonal(b, f, t);
  if (kind == "rook") {
    if (!straight(b, f, t)) return false;
    if (piece.ends_with("_1")) b.set_flag(flag_key(colour, 'L'), 0);
    if (piece.ends_with("_2")) b.set_flag(flag_key(colour, 'R'), 0);
    return true;
  }
  if (kind == "king") {
    // castling() reads the flags, so it has to come before the two lines that clear them.
    if (!castling(b, colour, f, t) && (adx > 1 || ady > 1)) return false;
    b.set_flag(flag_key(colour, 'L'), 0);
    b.set_flag(flag_key(colour, 'R'), 0);
    return true;
  }
  return false;
}

std::string clock_stamp(Server& s) {
  const std::time_t t = static_cast<std::time_t>(s.clock().seconds());
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

// An empty name is a seat nobody has taken yet, as the opponent's is at the first move.
void tell(Server& s, const std::string& name, const std::string& text) {
  if (!name.empty()) s.chat_send_player(name, text);
}

long long now(Server& s) { return static_cast<long long>(s.game_time()); }

// Returns how many pieces may be moved, 1 or 0. An accepted drag has effects here already: seat,
// turn, time and winner are written before the piece moves, and after_move() then settles the
// squares. So it must not be called merely to ask whether a move is legal.
int allow_move(Server& s, Vec3s pos, const std::string& from_list, int from, const std::string& to_list, int to,
               ObjectHandle player) {
  auto b = board_at(s, pos);
  qv::PlayerObject* p = s.player(player);
  if (!b || !p || from_list != "board" || to_list != "board" || from == to || from < 0 || to < 0 || from >= kSquares ||
      to >= kSquares)
    return 0;
  const std::string name = p->name();
  qv::NodeMeta& meta = b->meta;
  if (!meta.get_string("winner").empty()) {
    tell(s, name, "This game is over.");
    return 0;
  }
  const std::string piece = b->list.get_stack(from).name;
  const std::string colour = colour_of(piece);
  if (colour.empty()) return 0;
  const std::string other = colour == "white" ? "black" : "white";
  const std::string seat = colour == "white" ? "playerWhite" : "playerBlack";
  // A seat is taken by the first accepted move of its colour, not before; one player may take
  // both.
  const std::string& holder = meta.get_string(seat);
  if (!holder.empty() && holder != name) {
    tell(s, name, colour == "white" ? "Someone else plays white pieces!" : "Someone else plays black pieces!");
    return 0;
  }
  const std::string& last = meta.get_string("lastMove");
  if (!last.empty() && last != other) {
    tell(s, name, "It's not your turn, wait for your opponent to play.");
    return 0;
  }
  const std::string target = b->list.get_stack(to).name;
  if (colour_of(target) == colour) return 0;
  // The rule writes the castling flags only for a legal move.
  if (!kind_rule(*b, piece, colour, square(from), square(to))) return 0;
  meta.set_string(seat, name);
  meta.set_string("lastMove", colour);
  meta.set_int("lastMoveTime", now(s));
  tell(s, meta.get_string(colour == "white" ? "playerBlack" : "playerWhite"),
       "[" + clock_stamp(s) + "] " + name + " has moved a " + kind_of(piece) + ", it's now your turn.");
  // The game ends when a king is captured. The target was read while the king still stood there,
  // and from now on the winner check above refuses moves until a reset.
  if (kind_of(target) == "king") {
    // Both stored players are told, so one holding both colours reads it twice.
    tell(s, meta.get_string("playerWhite"), name + " won the game.");
    tell(s, meta.get_string("playerBlack"), name + " won the game.");
    meta.set_string("winner", colour);
  }
  s.map().mark_modified(pos);
  return 1;
}

// The engine put the piece on `to` and what stood there on `from`: the captured piece leaves,
// a pawn on the far row becomes a queen, a king's two-column step brings its rook along.
void after_move(Server& s, Vec3s pos, int from, int to) {
  auto b = board_at(s, pos);
  if (!b) return;
  b->list.set_stack(from, ItemStack());
  const std::string piece = b->list.get_stack(to).name;
  const std::string colour = colour_of(piece), kind = kind_of(piece);
  const Square f = square(from), t = square(to);
  if (kind == "pawn" && t.y == (colour == "white" ? 0 : 7))
    b->list.set_stack(to, ItemStack("realchess:queen_" + colour));
  // kind_rule() lets a king go two columns just for castling, so the distance is enough to tell.
  // White king from 60 to 62: the rook goes from 7 * 8 + 7 = 63 to 61; from 60 to 58, the rook
  // goes from 56 to 59.
  if (kind == "king" && std::abs(t.x - f.x) == 2) {
    const bool king_side = t.x == 6;
    const int rook_from = index_of(king_side ? 7 : 0, t.y), rook_to = index_of(king_side ? 5 : 3, t.y);
    b->list.set_stack(rook_to, b->list.get_stack(rook_from));
    b->list.set_stack(rook_from, ItemStack());
  }
  s.map().mark_modified(pos);
}

// A current player may reset whenever they like; others may while no move has been made, or once
// kChessResetSeconds have passed since the last one.
void new_game(Server& s, Vec3s pos, ObjectHandle sender) {
  qv::NodeMeta* meta = s.map().meta(pos);
  qv::PlayerObject* p = s.player(sender);
  if (!meta || !p) return;
  const std::string name = p->name();
  const long long last = meta->get_int("lastMoveTime"), limit = last + kChessResetSeconds;
  const bool player = name == meta->get_string("playerWhite") || name == meta->get_string("playerBlack");
  if (player || last == 0 || now(s) >= limit) {
    reset(s, pos);
    return;
  }
  s.chat_send_player(name, "[!] You can't reset the chessboard, a game has been started.");
  s.chat_send_player(name, "If you are not a current player, try again in " + chess_remaining_text(limit - now(s)));
}

// Unlike in new_game(), being a current player does not help: a running game has to be reset
// first, which puts lastMoveTime back to 0. A digger who is no player is refused without a
// message.
bool can_dig(Server& s, Vec3s pos, ObjectHandle digger) {
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!meta) return true;
  const long long last = meta->get_int("lastMoveTime"), limit = last + kChessResetSeconds;
  if (last == 0 || now(s) > limit) return true;
  if (qv::PlayerObject* p = s.player(digger)) {
    s.chat_send_player(p->name(), "[!] You can't dig the chessboard, a game has been started.");
    s.chat_send_player(p->name(),
                       "Reset it first if you're a current player, or dig again in " + chess_remaining_text(limit - now(s)));
  }
  return false;
}


void register_pieces(Server& s) {
  for (const std::string colour : {"black", "white"})
    for (const char* kind : kKinds) {
      // Queens and kings get 0 and are registered once without a number, the name that kBackRank
      // and the pawn's promotion use; pawns run from _1 to _8, the other kinds have _1 and _2.
      const int count = std::string_view(kind) == "pawn" ? 8 : (std::string_view(kind) == "queen" || std::string_view(kind) == "king") ? 0 : 2;
      const qv::ItemDef def{.description = capitalised(colour) + " " + capitalised(kind),
                            .inventory_image = std::string(kind) + "_" + colour + ".png",
                            .groups = {{"not_in_creative_inventory", 1}}, .stack_max = 1};
      const std::string base = "realchess:" + std::string(kind) + "_" + colour;
      if (count == 0) s.registry().register_craftitem(":" + base, def);
      for (int i = 1; i <= count; ++i) s.registry().register_craftitem(":" + base + "_" + std::to_string(i), def);
    }
}

}  // namespace

std::string chess_remaining_text(long long seconds) {
  // 45 gives "45 sec.", 125 gives "2 min. 5 sec."
  if (seconds < 60) return std::to_string(seconds % 60) + " sec.";
  return std::to_string(seconds / 60) + " min. " + std::to_string(seconds % 60) + " sec.";
}

void init_chess(qv::ModContext& ctx) {
  Server& s = ctx.server();
  qv::NodeDef d{.description = "Chess Board", .inventory_image = "chessboard_top.png",
                .wield_image = "chessboard_top.png",
                .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
                .sounds = default_::node_sound_wood_defaults(), .drawtype = "nodebox",
                .tiles = {"chessboard_top.png", "chessboard_top.png", "chessboard_sides.png"}, .paramtype = "light",
                .paramtype2 = "facedir", .sunlight_propagates = true,
                .node_box = {.type = "fixed", .fixed = {{-0.375f, -0.5f, -0.375f, 0.375f, -0.4375f, 0.375f}}}};
  rotate_simple(s, d);
  d.on_construct = reset;
  d.can_dig = can_dig;
  d.allow_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string& fl, int fi, const std::string& tl,
                                       int ti, int, ObjectHandle p) { return allow_move(s, pos, fl, fi, tl, ti, p); };
  d.on_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int fi, const std::string&, int ti, int,
                                    ObjectHandle) { after_move(s, pos, fi, ti); };
  // With the put handler below, this keeps pieces from being taken off or added by hand; the set
  // changes through moves and resets.
  d.allow_metadata_inventory_take = [](Server&, Vec3s, const std::string&, int, const ItemStack&, ObjectHandle) {
    return 0;
  };
  d.allow_metadata_inventory_put = [](Server&, Vec3s, const std::string&, int, const ItemStack&, ObjectHandle) {
    return 0;
  };
  d.on_receive_fields = [](Server& s, Vec3s pos, const std::string&, const std::map<std::string, std::string>& fields,
                           ObjectHandle sender) {
    if (fields.count("new")) new_game(s, pos, sender);
  };
  s.registry().register_node(":" + std::string(kChessboard), std::move(d));
  register_pieces(s);
  shaped(s, kChessboard,
         {{"dye:black", "dye:white", "dye:black"}, {"stairs:slab_wood", "stairs:slab_wood", "stairs:slab_wood"}});
}

}  // namespace ashenvael::cravelle
