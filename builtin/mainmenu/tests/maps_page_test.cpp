// The online maps page: filter and selection rules, its form, its input, and the safety of
// names that come from the catalogue.
#include "builtin/mainmenu/pages.h"
#include "builtin/mainmenu/tests/menu_fixture.h"
#include "engine/core/fs.h"

namespace qv::builtin::mainmenu::testing {
namespace {

// Tests the page at three depths: its plain functions on hand-made records, the page fed by a
// replaceable get_onlinemaps handler, and the page on a catalogue the shell reads from disk. The
// filter and the selected row live in the settings and the list is asked for again on redraw, so a
// test can change either and call redraw(). The list must hold a record before event_maps is
// pressed, or the main page shows a notice and the maps page never opens.
Value record(const std::string& name, const std::string& state, const std::string& desc = "",
             const std::string& screenshot = "") {
  Value r = Value::table();
  r.set("name", name);
  // Without a description the text is built from the name, "About A" for A, so a test can tell
  // which record the page shows.
  r.set("desc", desc.empty() ? "About " + name : desc);
  r.set("state", state);
  if (!screenshot.empty()) r.set("screenshot", screenshot);
  // The mid differs from the name so that tests can see which one is sent: downloading passes
  // "mid-A", playing passes the name.
  r.set("mid", "mid-" + name);
  return r;
}

std::vector<std::string> names(const std::vector<Value>& shown) {
  std::vector<std::string> out;
  for (const auto& r : shown) out.push_back(r.get("name").as_string());
  return out;
}

TEST(MapsRules, FilterKeepsRecordsByState) {
  const Value list = Value::array({record("A", "0"), record("B", "1"), record("C", "2")});
  // State "0" is free, "1" downloaded and "2" downloading. C, in state "2", passes both Local and
  // Online, and an unknown filter hides nothing.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"All", {"A", "B", "C"}}, {"Local", {"B", "C"}}, {"Online", {"A", "C"}}, {"Other", {"A", "B", "C"}}};
  for (const auto& [filter, expected] : cases) EXPECT_EQ(names(shown_maps(list, filter)), expected) << filter;
  // A value that is no list at all gives an empty result.
  EXPECT_TRUE(shown_maps(Value(), "All").empty());
}

TEST(MapsRules, FilterStepsAndStoredValues) {
  // The three filters form a ring; an unknown one steps to itself and so never joins the ring.
  const std::pair<const char*, const char*> steps[] = {
      {"All", "Local"}, {"Local", "Online"}, {"Online", "All"}, {"Other", "Other"}};
  for (const auto& [from, to] : steps) EXPECT_EQ(next_maps_filter(from), to);

  // Rows count from 1, and an unset, empty or non-numeric setting falls back to 1. The function
  // sees only the settings, so a row past the end of the list is left to the page.
  const std::pair<const char*, int> rows[] = {{nullptr, 1}, {"3", 3}, {"abc", 1}, {"", 1}};
  for (const auto& [stored, row] : rows) {
    Settings s;
    if (stored) s.set(kMapsIndexSetting, stored);
    EXPECT_EQ(maps_selected_row(s), row) << (stored ? stored : "unset");
  }
  Settings s;
  EXPECT_EQ(maps_filter(s), "All");
}

TEST(MapsRules, RowsTagTheStateAndEscapeTheName) {
  auto tr = [](std::string_view t) { return std::string(t); };
  EXPECT_EQ(map_row(record("A", "0"), tr), "A \\[Free\\]");
  // An unescaped comma would split the name into two cells, and a bare bracket could end the table
  // element early, so the tag's own brackets are escaped as well.
  EXPECT_EQ(map_row(record("B,c", "1"), tr), "B\\,c \\[Downloaded\\]");
  EXPECT_EQ(map_row(record("C", "2"), tr), "C \\[Downloading\\]");
}

class MapsPage : public MenuTest {
 protected:
  Value list;

  // Opens the page on the given records. The handler can only be set after start(), which makes
  // the shell, and must be there before the press. It returns the member list as it is at each
  // call, so a test may later assign list and redraw.
  void open_with(Value records) {
    list = std::move(records);
    start();
    shell->set_handler(BridgeEntry::Menu, "get_onlinemaps", [this](const Shell::Args&) { return list; });
    press("event_maps");
    ASSERT_EQ(visible(), "maps");
  }
  std::vector<std::string> rows() const { return table_rows("online_maps"); }
  std::string desc() const {
    Form f = form();
    // The description is the last text element of the form, which is what lets it be found without
    // a name.
    return f.all("text").back()->get("text");
  }
  std::string preview() const { return form().named("single_world_bg")->get("images"); }
};

TEST_F(MapsPage, FormHasBothPanelsTheTableAndTheFilterButton) {
  open_with(Value::array({record("A", "0"), record("B", "1")}));
  EXPECT_EQ(shell->page_tag(), kTagOnlineMaps);
  Form f = form();
  EXPECT_TRUE(f.problems.empty());
  EXPECT_EQ(f.first("size")->vec("size"), (FormVec{12, 7}));
  EXPECT_EQ(f.first("status_bar")->get("title"), "More Maps");
  auto panels = f.all("dialog");
  ASSERT_EQ(panels.size(), 2u);
  for (const auto* p : panels) EXPECT_EQ(p->get("background"), "bg_no_title.png");
  EXPECT_EQ(f.first("tableoptions")->field_options().at("color"), "#614220");
  // The parser removes the escapes, so the rows read "A [Free]" here and "A \[Free\]" where
  // map_row() is tested directly.
  EXPECT_EQ(rows(), (std::vector<std::string>{"A [Free]", "B [Downloaded]"}));
  EXPECT_EQ(f.named("online_maps")->get("selected"), "1");
  EXPECT_EQ(f.named("map_selection")->get("label"), "All");
  EXPECT_EQ(f.all("text").back()->options("options").at("font-size"), "16");
  EXPECT_EQ(desc(), "About A");
  EXPECT_TRUE(has_button("btn_download"));
  EXPECT_FALSE(has_button("btn_mp_connect"));
  EXPECT_FALSE(has_button("btn_nextpage"));
}

TEST_F(MapsPage, LocalFilterShowsTheDownloadedMapAloneWithPlay) {
  settings.set(kMapsFilterSetting, "Local");
  open_with(Value::array({record("A", "0"), record("B", "1", "Big; [castle], west")}));
  EXPECT_EQ(rows(), std::vector<std::string>{"B [Downloaded]"});
  // Rows count within the filtered list: B is the second record of the catalogue but row 1 here.
  select("online_maps", 1);
  EXPECT_EQ(settings.get(kMapsIndexSetting).value_or(""), "1");
  EXPECT_EQ(desc(), "Big; [castle], west");
  EXPECT_TRUE(has_button("btn_mp_connect"));
  EXPECT_FALSE(has_button("btn_download"));
  press("btn_mp_connect");
  EXPECT_EQ(args_of("playThisMap"), std::vector<std::string>{"B"});
}

TEST_F(MapsPage, SelectionAndActionButtonsFollowTheRecordState) {
  open_with(Value::array({record("A", "0"), record("B", "1"), record("C", "2")}));
  select("online_maps", 3);
  EXPECT_EQ(desc(), "About C");
  EXPECT_FALSE(has_button("btn_download"));
  EXPECT_FALSE(has_button("btn_mp_connect"));
  // A row beyond the shown records is not stored.
  ui.handle_input({{"online_maps", "CHG:9:1"}});
  // The table reported row 9 of 3, so the earlier selection stays.
  EXPECT_EQ(settings.get(kMapsIndexSetting).value_or(""), "3");
  select("online_maps", 1);
  press("btn_download");
  EXPECT_EQ(args_of("download_map"), std::vector<std::string>{"mid-A"});
}

TEST_F(MapsPage, ChangingTheFilterReturnsToTheFirstRow) {
  settings.set(kMapsIndexSetting, "2");
  open_with(Value::array({record("A", "0"), record("B", "1"), record("C", "2")}));
  const char* filters[] = {"Local", "Online", "All"};
  for (const char* filter : filters) {
    // Row 2 is stored again in each round; otherwise the 1 left by the round before would hide a
    // missing reset.
    settings.set(kMapsIndexSetting, "2");
    press("map_selection");
    EXPECT_EQ(settings.get(kMapsFilterSetting).value_or(""), filter);
    EXPECT_EQ(settings.get(kMapsIndexSetting).value_or(""), "1");
    EXPECT_EQ(form().named("map_selection")->get("label"), filter);
  }
  settings.set(kMapsFilterSetting, "Weird");
  press("map_selection");
  EXPECT_EQ(settings.get(kMapsFilterSetting).value_or(""), "Weird");
}

TEST_F(MapsPage, SelectionBeyondTheListKeepsThePreviousPreview) {
  const std::string shot = tmp.write("castle.png", "png").string();
  // A's picture exists on disk and B's path does not, so selecting B falls back to the stock
  // picture.
  open_with(Value::array({record("A", "0", "", shot), record("B", "0", "", tmp.file("missing.png").string())}));
  EXPECT_EQ(preview(), shot);
  select("online_maps", 2);
  EXPECT_EQ(preview(), "unknown_maps.jpg");
  // Written straight to the setting, because a row beyond the list is not accepted from the table.
  // With 5 stored and two records no record is selected: the description is empty and neither
  // action button is drawn.
  settings.set(kMapsIndexSetting, "5");
  ui.redraw();
  EXPECT_EQ(desc(), "");
  EXPECT_EQ(preview(), "unknown_maps.jpg");
  EXPECT_FALSE(has_button("btn_download"));
  EXPECT_FALSE(has_button("btn_mp_connect"));
  // Play and Download without a selected record do nothing.
  ui.handle_input({{"btn_download", "true"}});
  ui.handle_input({{"key_enter", "true"}});
  EXPECT_TRUE(args_of("download_map").empty());
  EXPECT_TRUE(args_of("playThisMap").empty());
  ui.handle_input({{"multi_world_bg", "true"}});
  EXPECT_EQ(args_of("showimg"), std::vector<std::string>{"unknown_maps.jpg"});
}

TEST_F(MapsPage, PlayTakesTheRowTheTableReports) {
  open_with(Value::array({record("A", "1"), record("B", "1")}));
  // Both fields arrive in one input while the stored row is still the default 1. The reported row
  // 2 has to be taken over before playing, or A would start instead of B.
  ui.handle_input({{"key_enter", "true"}, {"online_maps", "CHG:2:1"}});
  EXPECT_EQ(args_of("playThisMap"), std::vector<std::string>{"B"});
}

TEST_F(MapsPage, MoreButtonOnlyWhileAnotherPageExists) {
  settings.set(kOnlineMapsNextPageSetting, "true");
  open_with(Value::array({record("A", "0")}));
  ASSERT_TRUE(has_button("btn_nextpage"));
  press("btn_nextpage");
  EXPECT_EQ(shell->calls_of("get_onlinemaps_next").size(), 1u);
  // The setting is read on each draw, so a redraw is enough to remove the button.
  settings.set(kOnlineMapsNextPageSetting, "false");
  ui.redraw();
  EXPECT_FALSE(has_button("btn_nextpage"));
  // The page has no Back button of its own: the back key closes it.
  ui.handle_input(input_for_close().fields);
  EXPECT_EQ(visible(), "maintab");
}

TEST_F(MapsPage, AnEmptyCatalogueShowsAnEmptyListAndSaysSo) {
  open_with(Value::array({record("A", "0")}));
  // The page is opened with a record first, since an empty list would not open it, and the list is
  // emptied afterwards.
  list = Value::table();
  ui.redraw();
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(desc(), "No maps are available.");
}

// A catalogue served by the shell from local files: the archive folder beside the worlds.
class MapsCatalogue : public MenuTest {
 protected:
  std::filesystem::path archives = tmp.path() / "archives";

  void SetUp() override {
    tmp.write("archives/good/world.conf", "gameid = Ashenvael\n");
    tmp.write("archives/good/worldmods/evil/init.lua", "os.execute('x')\n");
    // This folder really exists beside the archives, so "../outside" leads to a readable world and
    // a missing source cannot explain the refusal.
    tmp.write("outside/world.conf", "gameid = Ashenvael\n");
    // Each bad entry has one flaw: m2 pairs a good archive with a name that climbs out of the
    // worlds folder, m3 a plain name with an archive path that climbs out of its folder.
    tmp.write("catalogue.json", R"({"maps": [
        {"mid": "m1", "name": "Good", "desc": "fine", "archive": "good"},
        {"mid": "m2", "name": "../escaped", "desc": "bad name", "archive": "good"},
        {"mid": "m3", "name": "Sneaky", "desc": "bad archive", "archive": "../outside"}]})");
    settings.set(kOnlineMapsCatalogueSetting, tmp.file("catalogue.json").string());
    settings.set(kOnlineMapsFolderSetting, archives.string());
    start();
    press("event_maps");
    ASSERT_EQ(visible(), "maps");
  }
  // Rows follow the catalogue's order, as no filter is stored. The download is finished before any
  // files are checked, and the redraw lets the form show the new state.
  void download_row(int row) {
    select("online_maps", row);
    press("btn_download");
    shell->finish_downloads();
    ui.redraw();
  }
};

TEST_F(MapsCatalogue, NamesThatLeaveTheWorldsFolderAreRefused) {
  download_row(2);
  EXPECT_TRUE(args_of("download_map").empty()) << "the page refuses the name itself";
  // The name "../escaped" taken from the worlds folder would land here, one level up.
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "escaped"));
  download_row(3);
  EXPECT_FALSE(std::filesystem::exists(worlds / "Sneaky"));
  std::vector<std::string> all_worlds;
  for (const auto& e : std::filesystem::directory_iterator(worlds)) all_worlds.push_back(e.path().filename().string());
  // The whole folder is listed, so a leftover under some other name would fail the test too.
  EXPECT_TRUE(all_worlds.empty());
}

TEST_F(MapsCatalogue, DownloadedMapIsListedAsDownloadedAndHoldsNoCode) {
  download_row(1);
  EXPECT_EQ(args_of("download_map"), std::vector<std::string>{"m1"});
  EXPECT_TRUE(std::filesystem::exists(worlds / "Good" / "world.conf"));
  // The archive does hold a worldmods folder with a script, so its absence shows that it was left
  // out of the copy.
  EXPECT_FALSE(std::filesystem::exists(worlds / "Good" / "worldmods"));
  // The catalogue entry carries no state; the tag appears because the map is now among the worlds.
  EXPECT_EQ(form().named("online_maps")->list("cells").front(), "Good [Downloaded]");
  EXPECT_TRUE(has_button("btn_mp_connect"));
}

}  // namespace
}  // namespace qv::builtin::mainmenu::testing
