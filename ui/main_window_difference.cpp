// Additions beside the template's controls: the colour difference against the comparison
// sample with its tolerance, and the record count of the instrument's memory.
#include <QLabel>
#include <QLineEdit>

#include "core/app_context.h"
#include "foundation/text_io.h"
#include "spectral/colorimetry.h"
#include "ui/main_window.h"

namespace orvane {

constexpr const char* kMemoryCountFormat = "本体メモリ: %d件";

// Both colours as the result fields show them: the comparison sample is recomputed the way the
// shown sample was (own or custom reference), so the difference compares like with like.
void CORVANEDlg::UpdateColourDifference() {
  std::optional<ColourDifference> difference;
  if (m_sampleShown && m_compare.showEnabled && m_compare.showCompare) {
    SampleRecord reference = m_compare.sample;
    ComputeColour(reference, m_shownWithCustom ? &m_customReference : nullptr, m_workspace->spectral()->bandTables);
    difference = ComputeColourDifference({reference.lStar, reference.aStar, reference.bStar},
                                         {m_currentSample.lStar, m_currentSample.aStar, m_currentSample.bStar});
  }
  ShowDifference(m_difference, difference, m_tolerance);
}

// The edit takes digits and a point only; an empty text keeps the tolerance in force.
void CORVANEDlg::OnToleranceEdited() {
  const std::string text = m_difference.tolerance->text().toStdString();
  if (!text.empty() && text != ".") {
    const double tolerance = ParseDoublePrefix(text);
    // Leaving the edit without a change writes nothing.
    if (tolerance != m_tolerance || ReadTolerance(m_app.DataFolder) != tolerance) {
      m_tolerance = tolerance;
      WriteTolerance(m_app.DataFolder, m_tolerance);
    }
  }
  m_difference.tolerance->setText(QString::fromStdString(FormatC("%.2f", m_tolerance)));
  UpdateColourDifference();
}

// The count of the last "dcnt" (the periodic poll or the connection sequence); nothing while
// the link is down, when the count is not known.
void CORVANEDlg::ShowMemoryCount(bool known) {
  if (!known) {
    m_memoryCountLabel->clear();
    return;
  }
  m_memoryCountLabel->setText(QString::fromStdString(FormatC(kMemoryCountFormat, m_workspace->device().deviceCount)));
}

}  // namespace orvane
