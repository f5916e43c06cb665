#pragma once
// Dialog answers for window tests: what the user would choose, and the messages shown.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "window/window_dialogs.h"

namespace korvenix {

struct ShownMessage {
  QString text;
  QString title;
  bool informationIcon = false;
};

class FakeDialogs final : public WindowDialogs {
 public:
  std::optional<QStringList> ChooseKissFiles(QWidget*, const QString& filter,
                                             const QString& folder) override {
    kissFilters << filter;
    openFolders << folder;
    return kissAnswer;
  }
  QString ChooseServerLog(QWidget*, const QString& filter, const QString& folder) override {
    logFilters << filter;
    openFolders << folder;
    return logAnswer;
  }
  QString ChooseArchiveFile(QWidget*, const QString& filter) override {
    archiveFilters << filter;
    return archiveAnswer;
  }
  SaveAnswer ChooseSaveFile(QWidget*, const QString& caption, const QString& filter,
                            const QString& suggestion) override {
    saveQuestions << caption + " | " + filter;
    saveSuggestions << suggestion;
    return {saveAnswer, saveFilter.isEmpty() ? filter.section(";;", 0, 0) : saveFilter};
  }
  void ShowMessage(QWidget*, const QString& text, const QString& title,
                   bool informationIcon) override {
    messages.push_back({text, title, informationIcon});
  }
  std::optional<TncChoice> ChooseTnc(QWidget*, const TncChoice& proposal) override {
    tncProposals.push_back(proposal);
    return tncAnswer;
  }

  std::optional<QStringList> kissAnswer;  // std::nullopt: the user cancels
  QString logAnswer;                      // empty: the user cancels
  QString saveAnswer;                     // empty: the user cancels
  QString archiveAnswer;                  // empty: the user cancels
  QStringList archiveFilters;
  QString saveFilter;  // the filter chosen; empty: the first one
  QStringList kissFilters;
  QStringList logFilters;
  QStringList openFolders;    // where the open dialogs started
  QStringList saveQuestions;  // "caption | filter"
  QStringList saveSuggestions;
  std::vector<ShownMessage> messages;
  std::optional<TncChoice> tncAnswer;  // std::nullopt: the user cancels
  std::vector<TncChoice> tncProposals;
};

}  // namespace korvenix
