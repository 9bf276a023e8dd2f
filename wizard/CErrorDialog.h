// CErrorDialog: the screen that shows an error the engine reports (an
// installer that could not be started). The header carries the request's
// message split into title and subtitle, the body the error text. Back
// acknowledges it, Cancel closes the wizard.
#pragma once

#include "common/CountedString.h"
#include "wizard/CDialogBase.h"

class CWizardData;

class CErrorDialog : public CDialogBase {
 public:
  static constexpr int kTemplateId = 107;
  static constexpr int kErrorTextId = 1049;

  CErrorDialog(CWizardData* wizardData, QWidget* parent);
  ~CErrorDialog() override;

  // The text shown in the body; set before the screen runs.
  void SetError(const CountedString& text);
  const CountedString& ErrorText() const { return errorText; }

 protected:
  void DoDataExchange(bool saving) override;  // binds nothing; names the screen after its header
  void OnCommand(int id) override;
  void OnDrawItem(int id, QPainter& painter, const QRect& rect) override;

 private:
  CountedString errorText;
};
