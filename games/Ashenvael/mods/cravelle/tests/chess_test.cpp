// The chess board through the server: the moves of each piece, colours and turns, castling,
// promotion, captures and the end of a game, the reset and the dig guard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "games/Ashenvael/mods/cravelle/tests/fixture.h"

namespace ashenvael::cravelle::test {
namespace {

// The reset tests spell this position again in the form name "nodemeta:0,1,1"; change both
// together.
constexpr Vec3s kBoard{0, 1, 1};

// Slots counted from 1 as the board's squares are numbered; the engine's lists count from 0.
struct ChessWorld : FurnitureWorld {
  ChessWorld() { fresh(); }
  // Puts up a new board with the starting position, no stored players and full castling rights,
  // and empties both chat logs so that later checks see only new lines.
  void fresh() {
    ts->map().remove_node(kBoard);
    ts->set_node(kBoard, {kChessboard, 0, 0});
    ts.clear_events("alice");
    ts.clear_events("bob");
  }
  // Looked up at each call, because fresh() replaces the node and its metadata with it.
  qv::InventoryList& board() { return *meta(kBoard).inventory().get_list("board"); }
  // Slots run row by row from black's back row: 1 to 8 are black's pieces, 9 to 16 its pawns, 49
  // to 56 white's pawns and 57 to 64 white's pieces. Slot 53 is list index 52, so row 6 and column
  // 4, both counted from 0.
  std::string at(int slot) { return board().get_stack(slot - 1).name; }
  // Writes the list directly instead of moving as a player, so no rule, turn or owner is checked
  // and positions that no game reaches can be set up.
  void set(int slot, const std::string& piece) { board().set_stack(slot - 1, qv::ItemStack(piece)); }
  // Only the squares are emptied; castling flags, stored players and the turn stay in the
  // metadata.
  void clear_board() {
    for (int s = 1; s <= 64; ++s) set(s, "");
  }
  // Goes through the server's inventory move as a real player would, so the result tells whether
  // the board accepted the move.
  bool drag(const std::string& who, int from, int to) { return move(who, kBoard, "board", from - 1, to - 1).ok; }
  std::vector<std::string> chat(const std::string& who) { return ts.chat_lines(who); }
};

TEST(Chess, StartingPositionAndRegisteredPieces) {
  ChessWorld w;
  EXPECT_EQ(w.at(1), "realchess:rook_black_1");
  EXPECT_EQ(w.at(4), "realchess:queen_black");
  EXPECT_EQ(w.at(5), "realchess:king_black");
  EXPECT_EQ(w.at(16), "realchess:pawn_black_8");
  EXPECT_EQ(w.at(49), "realchess:pawn_white_1");
  EXPECT_EQ(w.at(64), "realchess:rook_white_2");
  EXPECT_EQ(w.at(30), "");
  EXPECT_EQ(w.meta(kBoard).get_string("infotext"), "Chess Board");
  EXPECT_EQ(w.meta(kBoard).get_int("castlingWhiteL"), 1);
  const qv::ItemDef* queen = w.reg().item("realchess:queen_white");
  ASSERT_NE(queen, nullptr);
  EXPECT_EQ(queen->description, "White Queen");
  EXPECT_EQ(queen->stack_max, 1);
  EXPECT_NE(w.reg().item("realchess:knight_black_2"), nullptr);
}

// One piece alone (plus a blocker or a victim) on an empty board, for each kind.
TEST(Chess, MovesOfEachPiece) {
  // One row is 8 slots and white moves towards lower numbers: 49 to 41 is a step, 49 to 42 a
  // diagonal. The bishop's 59 to 31 is four steps of -7 through 52, 45 and 38, so a piece on 45
  // blocks it. The knight's 58 to 43 is two rows up and one column right.
  struct Case {
    const char* what;
    const char* piece;
    int from;
    int to;
    // Either a blocker on the way or, when it equals `to`, the piece standing on the target.
    int other_slot;  // 0: none
    const char* other;
    bool legal;
  } cases[] = {
      {"pawn one step", "realchess:pawn_white_1", 49, 41, 0, "", true},
      {"pawn two steps from its row", "realchess:pawn_white_1", 49, 33, 0, "", true},
      {"pawn two steps over a piece", "realchess:pawn_white_1", 49, 33, 41, "realchess:pawn_black_1", false},
      {"pawn two steps aside", "realchess:pawn_white_1", 49, 34, 0, "", false},
      {"pawn two steps later", "realchess:pawn_white_1", 41, 25, 0, "", false},
      {"pawn backwards", "realchess:pawn_white_1", 41, 49, 0, "", false},
      {"pawn straight onto a piece", "realchess:pawn_white_1", 49, 41, 41, "realchess:pawn_black_1", false},
      {"pawn diagonal capture", "realchess:pawn_white_1", 49, 42, 42, "realchess:pawn_black_1", true},
      {"pawn diagonal to nothing", "realchess:pawn_white_1", 49, 42, 0, "", false},
      {"black pawn forward", "realchess:pawn_black_1", 9, 17, 0, "", true},
      {"black pawn two", "realchess:pawn_black_1", 9, 25, 0, "", true},
      {"rook along a row", "realchess:rook_white_1", 57, 61, 0, "", true},
      {"rook along a column", "realchess:rook_white_1", 57, 9, 0, "", true},
      {"rook over a piece", "realchess:rook_white_1", 57, 9, 33, "realchess:pawn_black_1", false},
      {"rook diagonal", "realchess:rook_white_1", 57, 48, 0, "", false},
      {"knight jump", "realchess:knight_white_1", 58, 43, 50, "realchess:pawn_white_2", true},
      {"knight straight", "realchess:knight_white_1", 58, 42, 0, "", false},
      {"bishop diagonal", "realchess:bishop_white_1", 59, 31, 0, "", true},
      {"bishop over a piece", "realchess:bishop_white_1", 59, 31, 45, "realchess:pawn_black_1", false},
      {"bishop straight", "realchess:bishop_white_1", 59, 51, 0, "", false},
      {"queen column", "realchess:queen_white", 60, 4, 0, "", true},
      {"queen column over a piece", "realchess:queen_white", 60, 4, 36, "realchess:pawn_black_1", false},
      {"queen row over a piece", "realchess:queen_white", 60, 64, 62, "realchess:pawn_black_1", false},
      {"queen diagonal over a piece", "realchess:queen_white", 60, 33, 51, "realchess:pawn_white_1", false},
      {"queen knight's move", "realchess:queen_white", 60, 43, 0, "", false},
      {"king one step", "realchess:king_white", 61, 52, 0, "", true},
      {"king two steps", "realchess:king_white", 61, 45, 0, "", false},
      {"onto its own colour", "realchess:rook_white_1", 57, 58, 58, "realchess:knight_white_1", false},
      {"onto its own square", "realchess:rook_white_1", 57, 57, 0, "", false},
  };
  ChessWorld w;
  for (const Case& c : cases) {
    // A new game for each row: its single move is an opening move, which either colour may make,
    // so alice can try black pawns too.
    w.fresh();
    w.clear_board();
    w.set(c.from, c.piece);
    if (c.other_slot) w.set(c.other_slot, c.other);
    EXPECT_EQ(w.drag("alice", c.from, c.to), c.legal) << c.what;
    // A legal move leaves the moved piece on the target. A refused one leaves what was there: the
    // black pawn on 41 for "pawn straight onto a piece", the rook itself for "onto its own
    // square", otherwise nothing.
    EXPECT_EQ(w.at(c.to), c.legal ? c.piece : (c.other_slot == c.to ? c.other : c.from == c.to ? c.piece : ""))
        << c.what;
    if (c.legal) {
      EXPECT_EQ(w.at(c.from), "") << c.what;
    }
    // A move that breaks a piece's rule is refused without a word, unlike one out of turn or with
    // another player's colour.
    EXPECT_TRUE(w.chat("alice").empty()) << c.what;
  }
}

TEST(Chess, ColoursAndTurns) {
  ChessWorld w;
  // Black may open; white follows.
  ASSERT_TRUE(w.drag("bob", 13, 29));
  // The first accepted move of a colour stores the mover's name as its player.
  EXPECT_EQ(w.meta(kBoard).get_string("playerBlack"), "bob");
  ASSERT_TRUE(w.drag("alice", 53, 37));
  EXPECT_EQ(w.meta(kBoard).get_string("playerWhite"), "alice");
  const auto bob = w.chat("bob");
  ASSERT_FALSE(bob.empty());
  // The line starts with a clock time that differs from run to run, so only its form of three
  // two-digit groups is matched.
  EXPECT_THAT(bob.back(),
              ::testing::MatchesRegex(R"(\[[0-9]{2}:[0-9]{2}:[0-9]{2}\] alice has moved a pawn, it's now your turn\.)"));
  // Alice again: not her turn; bob moving white: someone else's pieces.
  EXPECT_FALSE(w.drag("alice", 52, 44));
  // 52 to 44 is a plain pawn step, so nothing but the turn can refuse it.
  EXPECT_EQ(w.chat("alice").back(), "It's not your turn, wait for your opponent to play.");
  // It is black's turn, yet the answer is about ownership and not about the turn: the owner of the
  // colour is checked first.
  EXPECT_FALSE(w.drag("bob", 52, 44));
  EXPECT_EQ(w.chat("bob").back(), "Someone else plays white pieces!");
  // One player may hold both colours while nobody holds the other.
  w.fresh();
  // The new board has forgotten both names. The moves still alternate white, black, white, since
  // holding both colours does not lift the turn order.
  EXPECT_TRUE(w.drag("alice", 53, 37));
  EXPECT_TRUE(w.drag("alice", 13, 29));
  EXPECT_TRUE(w.drag("alice", 52, 44));
}

TEST(Chess, CastlingOnBothWingsAndLostFlags) {
  struct Case {
    const char* what;
    // The king starts on 61 and the rooks on 57 and 64. In the last row the knight stays on 58,
    // which the king does not cross on its way to 59 but the rook does, so castling is refused.
    std::vector<int> cleared;
    int to;
    bool legal;
    // Neither rook slot is read for a refused row, as the loop goes on to the next one before the
    // rook checks.
    int rook_from;
    int rook_to;
  } cases[] = {
      {"king side", {62, 63}, 63, true, 64, 62},
      {"queen side", {58, 59, 60}, 59, true, 57, 60},
      {"queen side with a knight between", {59, 60}, 59, false, 57, 57},
  };
  ChessWorld w;
  for (const Case& c : cases) {
    w.fresh();
    for (int s : c.cleared) w.set(s, "");
    EXPECT_EQ(w.drag("alice", 61, c.to), c.legal) << c.what;
    if (!c.legal) continue;
    EXPECT_EQ(w.at(c.to), "realchess:king_white") << c.what;
    EXPECT_EQ(w.at(c.rook_from), "") << c.what;
    // Compares without the rook's number, so the same check serves both wings.
    EXPECT_NE(w.at(c.rook_to).find("realchess:rook_white"), std::string::npos) << c.what;
    // Castling on one wing uses up the right on the other as well.
    EXPECT_EQ(w.meta(kBoard).get_int("castlingWhiteL"), 0);
    EXPECT_EQ(w.meta(kBoard).get_int("castlingWhiteR"), 0);
  }
  // A king that moved and came back castles no more; a moved rook 1 loses only black's L.
  w.fresh();
  // 62 and 63 open the king's wing; 53 gives the king a square to step to and back.
  for (int s : {62, 63, 53}) w.set(s, "");
  for (int s : {2, 3, 4, 9}) w.set(s, "");
  // Alice plays both colours so the turns alternate: king out, rook out, king back, rook back.
  ASSERT_TRUE(w.drag("alice", 61, 53));
  ASSERT_TRUE(w.drag("alice", 1, 2));
  // Slot 1 is black's left rook, so its right-hand flag has to survive.
  EXPECT_EQ(w.meta(kBoard).get_int("castlingBlackL"), 0);
  EXPECT_EQ(w.meta(kBoard).get_int("castlingBlackR"), 1);
  ASSERT_TRUE(w.drag("alice", 53, 61));
  ASSERT_TRUE(w.drag("alice", 2, 1));
  // White is to move, the king and its rook stand on their first squares and 62 and 63 are empty,
  // so only the lost flag can refuse this.
  EXPECT_FALSE(w.drag("alice", 61, 63));
}

TEST(Chess, PromotionCaptureAndTheEnd) {
  ChessWorld w;
  w.clear_board();
  // One row short of the far side: from 9 the knight on 2 is a diagonal step of -7, so this one
  // move both captures and promotes.
  w.set(9, "realchess:pawn_white_3");
  w.set(2, "realchess:knight_black_1");
  w.set(5, "realchess:king_black");
  w.set(61, "realchess:king_white");
  w.set(50, "realchess:rook_black_2");
  ASSERT_TRUE(w.drag("bob", 50, 49));  // bob takes black
  ASSERT_TRUE(w.drag("alice", 9, 2));  // a capture onto the far row
  EXPECT_EQ(w.at(2), "realchess:queen_white");
  EXPECT_EQ(w.at(9), "");
  // The message names the piece that was moved, a pawn, although a queen now stands on the square.
  EXPECT_NE(w.chat("bob").back().find("alice has moved a pawn"), std::string::npos);
  // A move that only passes the turn back to alice.
  ASSERT_TRUE(w.drag("bob", 49, 57));
  // From 2 the queen runs along the row over the empty 3 and 4 to the king on 5.
  ASSERT_TRUE(w.drag("alice", 2, 5));  // the queen takes the king
  EXPECT_EQ(w.chat("alice").back(), "alice won the game.");
  EXPECT_EQ(w.chat("bob").back(), "alice won the game.");
  EXPECT_EQ(w.meta(kBoard).get_string("winner"), "white");
  // It is black's turn and a rook may step from 57 to 58, so the refusal comes from the stored
  // winner alone.
  EXPECT_FALSE(w.drag("bob", 57, 58));
  EXPECT_EQ(w.chat("bob").back(), "This game is over.");
}

// The win line goes to both stored players: one who holds both colours reads it twice.
TEST(Chess, OnePlayerHoldingBothColoursReadsTheWinTwice) {
  ChessWorld w;
  w.clear_board();
  w.set(5, "realchess:king_black");
  w.set(10, "realchess:rook_black_1");
  w.set(37, "realchess:queen_white");
  w.set(61, "realchess:king_white");
  // Alice opens with black here so that white's capture can follow in turn.
  ASSERT_TRUE(w.drag("alice", 10, 11));  // alice takes black
  // Straight up a column: 29, 21 and 13 lie between and are empty after clear_board.
  ASSERT_TRUE(w.drag("alice", 37, 5));   // and white, whose queen takes the king
  const auto lines = w.chat("alice");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "alice won the game."), 2);
  EXPECT_EQ(w.meta(kBoard).get_string("winner"), "white");
}

TEST(Chess, NothingIsTakenOffOrPutOntoTheBoard) {
  ChessWorld w;
  EXPECT_FALSE(w.take("alice", kBoard, "board", 0, 0).ok);
  w.give("alice", 3, "realchess:pawn_white_1");
  // take and put use the engine's count from 0, so index 30 is slot 31 in the next check.
  EXPECT_FALSE(w.put("alice", 3, kBoard, "board", 30).ok);
  EXPECT_EQ(w.at(31), "");
}

TEST(Chess, ResetAndDigAfterFiveMinutes) {
  // 125 is 2 * 60 + 5; below a minute the minutes are left out.
  EXPECT_EQ(chess_remaining_text(125), "2 min. 5 sec.");
  EXPECT_EQ(chess_remaining_text(59), "59 sec.");
  ChessWorld w;
  w.ts.send_fields("bob", "nodemeta:0,1,1", {{"new", "New game"}});  // no move yet: a silent reset
  EXPECT_TRUE(w.chat("bob").empty());
  ASSERT_TRUE(w.drag("alice", 53, 37));
  // The last move as if 299 s ago.
  const auto now = static_cast<long long>(w.ts->game_time());
  // The wait is 300 s, so a move 299 s old leaves the 1 sec. named below. Bob has not moved a
  // piece and so is not a current player.
  w.meta(kBoard).set_int("lastMoveTime", now - 299);
  // ok holds even though the reset is refused: it does not tell whether the board was reset, the
  // chat lines do.
  EXPECT_TRUE(w.ts.send_fields("bob", "nodemeta:0,1,1", {{"new", "New game"}}).ok);
  auto lines = w.chat("bob");
  // Stops the test before the index size() - 2 below could wrap round.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "[!] You can't reset the chessboard, a game has been started.");
  EXPECT_EQ(lines.back(), "If you are not a current player, try again in 1 sec.");
  w.ts.wield("bob", "default:axe_steel");
  // The dig holds the button for its dig time: the game time when it ends.
  const auto dig_end = [&] {
    const float t = *w.ts->dig_time(w.ts.ref("bob"), kBoard);
    // Rounds the dig time up to whole steps of 0.1 s: 0.75 s becomes 0.8 s. The 1e-6 keeps an
    // exact multiple from gaining a step through float error, and the 1e-3 keeps a sum just under
    // a whole second from being cut down to the one before.
    return static_cast<long long>(w.ts->game_time() + std::ceil(t / 0.1 - 1e-6) * 0.1 + 1e-3);
  };
  // The limit is strict: at exactly 300 s nothing is left to wait, hence "0 sec.", but the dig
  // still fails.
  w.meta(kBoard).set_int("lastMoveTime", dig_end() - 300);  // 300 s: digging is still refused
  EXPECT_FALSE(w.ts.dig("bob", kBoard).ok);
  EXPECT_EQ(w.chat("bob").back(), "Reset it first if you're a current player, or dig again in 0 sec.");
  // dig_end is asked again because the first attempt may have moved the game time on.
  w.meta(kBoard).set_int("lastMoveTime", dig_end() - 301);
  EXPECT_TRUE(w.ts.dig("bob", kBoard).ok);
  EXPECT_EQ(w.ts.node(kBoard), "air");
}

TEST(Chess, ACurrentPlayerResetsAtOnce) {
  ChessWorld w;
  ASSERT_TRUE(w.drag("alice", 53, 37));
  // Alice holds white, so the wait that stopped bob does not apply although her move is fresh.
  w.ts.send_fields("alice", "nodemeta:0,1,1", {{"new", "New game"}});
  EXPECT_EQ(w.at(53), "realchess:pawn_white_5");
  EXPECT_EQ(w.meta(kBoard).get_string("playerWhite"), "");
  // 0 stands for a game without a move, the state in which anyone may reset.
  EXPECT_EQ(w.meta(kBoard).get_int("lastMoveTime"), 0);
}

}  // namespace
}  // namespace ashenvael::cravelle::test
