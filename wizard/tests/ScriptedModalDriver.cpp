#include "wizard/tests/ScriptedModalDriver.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <cstdlib>

#include "platform/MessageBox.h"
#include "wizard/CDialogBase.h"
#include "wizard/CErrorDialog.h"
#include "wizard/CProductDisplayDialog.h"
#include "wizard/CToolDisplayDialog.h"
#include "wizard/CWizardData.h"
#include "wizard/QtText.h"
#include "wizard/WinCompat.h"

namespace {

QString Flat(QString text) { return text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n")); }

QString ButtonState(const CDialogBase& screen, int id) {
  const auto* button = qobject_cast<const QAbstractButton*>(screen.GetDlgItem(id));
  if (button == nullptr) return QStringLiteral("none");
  return QString::number(button->isEnabled() ? 1 : 0) + QLatin1Char(':') + button->text();
}

// The title the screen's header shows (the product screen's own, else the
// shared one the error screen draws; the tool screen's is fixed).
QString HeaderTitleOf(const CDialogBase& screen) {
  if (const auto* product = dynamic_cast<const CProductDisplayDialog*>(&screen)) return product->HeaderTitle();
  if (screen.TemplateId() == CErrorDialog::kTemplateId) return ToQString(screen.wizardData->GetScreenTitle());
  return QString();
}

// The product screen's description, on one line; nothing for other screens.
QString DescriptionOf(const CDialogBase& screen) {
  const auto* product = dynamic_cast<const CProductDisplayDialog*>(&screen);
  return product == nullptr ? QString() : QStringLiteral(" description=") + Flat(product->Description());
}

int AnswerOf(const QString& word) {
  if (word == QLatin1String("yes")) return IDYES;
  if (word == QLatin1String("no")) return IDNO;
  if (word == QLatin1String("ok")) return IDOK;
  if (word == QLatin1String("cancel")) return IDCANCEL;
  return word.toInt();
}

}  // namespace

ScriptedModalDriver::ScriptedModalDriver(const QString& script) {
  for (const QString& raw : script.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QString rest = line.section(QLatin1Char(' '), 1).trimmed();
    if (line.startsWith(QLatin1String("screen "))) screens.push_back(rest);
    if (line.startsWith(QLatin1String("box "))) boxes.push_back(rest);
    if (line.startsWith(QLatin1String("save "))) saves.push_back(rest);
  }
}

ScriptedModalDriver::~ScriptedModalDriver() = default;

void ScriptedModalDriver::Note(const QString& line) {
  record.push_back(line);
  if (recordFile.isEmpty()) return;
  QFile file(recordFile);
  if (file.open(QIODevice::Append | QIODevice::Text)) QTextStream(&file) << line << '\n';
}

QStringList ScriptedModalDriver::Unused() const {
  QStringList unused;
  for (const QString& step : screens) unused << QStringLiteral("screen ") + step;
  for (const QString& step : boxes) unused << QStringLiteral("box ") + step;
  for (const QString& step : saves) unused << QStringLiteral("save ") + step;
  return unused;
}

void ScriptedModalDriver::ScreenShown(CDialogBase& screen) {
  const QString id = QString::number(screen.TemplateId());
  Note(QStringLiteral("screen ") + id + QStringLiteral(" caption=") + screen.windowTitle() +
       QStringLiteral(" next=") + ButtonState(screen, CDialogBase::kNextId) + QStringLiteral(" back=") +
       ButtonState(screen, CDialogBase::kBackId).left(1) + QStringLiteral(" cancel=") +
       ButtonState(screen, CDialogBase::kCancelId).left(1) + QStringLiteral(" title=") + HeaderTitleOf(screen) +
       DescriptionOf(screen));
  if (!shotFolder.isEmpty()) {
    QDir().mkpath(shotFolder);
    screen.grab().save(QStringLiteral("%1/%2-%3.png").arg(shotFolder).arg(++shots, 2, 10, QLatin1Char('0')).arg(id));
  }
  if (screens.empty() || screens.front().section(QLatin1Char(' '), 0, 0) != id) {
    Note(QStringLiteral("unexpected screen ") + id);
    screen.EndDialog(IDCANCEL);
    return;
  }
  const QString step = screens.front().section(QLatin1Char(' '), 1);
  screens.pop_front();
  for (const QString& action : step.split(QLatin1Char(';'), Qt::SkipEmptyParts)) Act(screen, action.trimmed());
}

void ScriptedModalDriver::Act(CDialogBase& screen, const QString& action) {
  const QString verb = action.section(QLatin1Char(' '), 0, 0);
  int control = 0;
  if (verb == QLatin1String("next") || verb == QLatin1String("finish")) control = CDialogBase::kNextId;
  if (verb == QLatin1String("back")) control = CDialogBase::kBackId;
  if (verb == QLatin1String("cancel")) control = CDialogBase::kCancelId;
  if (verb == QLatin1String("click")) control = action.section(QLatin1Char(' '), 1, 1).toInt();
  if (verb == QLatin1String("move")) {
    screen.move(action.section(QLatin1Char(' '), 1, 1).toInt(), action.section(QLatin1Char(' '), 2, 2).toInt());
    return;
  }
  if (verb == QLatin1String("check")) {
    const bool on = action.section(QLatin1Char(' '), 1, 1) == QLatin1String("1");
    const QString text = action.section(QLatin1Char(' '), 2);
    auto* tree = qobject_cast<QTreeWidget*>(screen.GetDlgItem(CToolDisplayDialog::kTreeId));
    bool found = false;
    for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = tree->topLevelItem(i);
      if (item->text(0) != text) continue;
      item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
      found = true;
    }
    if (!found) Note(QStringLiteral("no tree item ") + text);
    return;
  }
  auto* button = qobject_cast<QAbstractButton*>(screen.GetDlgItem(control));
  if (button == nullptr || !button->isEnabled()) {
    Note(QStringLiteral("cannot ") + action);
    return;
  }
  button->click();
}

int ScriptedModalDriver::MessageBoxAnswer(const QString& text, const QString& caption, unsigned flags) {
  int answer = platform::DefaultAnswer(flags);
  if (!boxes.empty()) {
    answer = AnswerOf(boxes.front());
    boxes.pop_front();
  }
  Note(QStringLiteral("box caption=") + caption + QStringLiteral(" text=") + Flat(text) + QStringLiteral(" flags=0x") +
       QString::number(flags, 16) + QStringLiteral(" answer=") + QString::number(answer));
  return answer;
}

bool ScriptedModalDriver::ChooseSavePath(const QString& title, const QString& initialFile, QString* path) {
  QString answer = QStringLiteral("cancel");
  if (!saves.empty()) {
    answer = saves.front();
    saves.pop_front();
  }
  Note(QStringLiteral("save title=") + title + QStringLiteral(" file=") + initialFile + QStringLiteral(" answer=") +
       answer);
  if (answer == QLatin1String("cancel")) return false;
  *path = answer;
  return true;
}

ScriptedModalDriver* ScriptedModalDriver::FromEnvironment() {
  QString script;
  const QString scriptFile = QString::fromLocal8Bit(qgetenv("QUENMARK_WIZARD_SCRIPT"));
  QFile file(scriptFile);
  if (!scriptFile.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text))
    script = QString::fromUtf8(file.readAll());
  auto* driver = new ScriptedModalDriver(script);
  driver->SetRecordFile(QString::fromLocal8Bit(qgetenv("QUENMARK_WIZARD_RECORD")));
  driver->SetShotFolder(QString::fromLocal8Bit(qgetenv("QUENMARK_WIZARD_SHOTS")));
  return driver;
}
