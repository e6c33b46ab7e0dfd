// A console client for one player of a TestServer: a ClientEnv with the app's client layer,
// whose link calls the server's player actions, and a pump that hands the client what the
// server sent the player (chat lines, forms, the local player's death).
#pragma once

#include <string>

#include "builtin/client/client.h"
#include "engine/client/client_env.h"
#include "testing/test_server.h"

namespace qv::builtin::test {

class ConsoleClient final : public ServerLink {
 public:
  ConsoleClient(testing::TestServer& ts, std::string name, Shell* shell, Settings* settings)
      : ts_(ts), name_(std::move(name)), env(*this, name_, settings) {
    setup_client(env, shell, settings);
  }

  void send_chat(const std::string& text) override {
    sent_chat.push_back(text);
    ts_.chat(name_, text);
    pump();
  }
  void send_fields(const std::string& formname, const FormFields& fields) override {
    ts_.send_fields(name_, formname, fields);
    pump();
  }
  void send_respawn(int mode) override {
    last_respawn = ts_->respawn(ts_.ref(name_), mode);
    pump();
  }

  void pump() {
    const auto chat = ts_.chat_lines(name_);
    for (; chat_seen_ < chat.size(); ++chat_seen_) env.on_chat_message(chat[chat_seen_]);
    const auto forms = ts_.forms(name_);
    for (; forms_seen_ < forms.size(); ++forms_seen_) {
      const FormEvent& f = forms[forms_seen_];
      if (f.formspec.empty())
        env.on_close_form(f.formname);
      else
        env.on_show_form(f.formname, f.formspec);
    }
    for (const int deaths = ts_.deaths(name_); deaths_seen_ < deaths; ++deaths_seen_) env.on_death();
  }

  std::vector<std::string> sent_chat;
  ActionResult last_respawn;

 private:
  testing::TestServer& ts_;
  std::string name_;
  size_t chat_seen_ = 0, forms_seen_ = 0;
  int deaths_seen_ = 0;

 public:
  ClientEnv env;
};

}  // namespace qv::builtin::test
