/*
 * Passes row calls on to the window's list widget and display calls to the window itself, with row
 * numbers handed over as given. The list is fetched again on every call, so the only state held is
 * the window reference, and the window must outlive this object.
 */
#include "ui/window_sample_list_view.h"

#include <QApplication>

#include "ui/main_window.h"
#include "ui/sample_list.h"

namespace orvane {

int WindowSampleListView::RowCount() const { return window_.sampleList()->rowCount(); }

bool WindowSampleListView::IsRowChecked(int row) const {
  return window_.sampleList()->IsRowChecked(row);
}

void WindowSampleListView::AppendSelectedRow(const std::string& name,
                                             const std::string& dateTime) {
  SampleList* list = window_.sampleList();
  list->AppendRow(name, dateTime);
  // The count is read after the append, so it includes the new row: with 5 rows now, index 4 is
  // selected.
  list->SelectRow(list->rowCount() - 1);
  list->scrollToBottom();
}

void WindowSampleListView::SelectRow(int row) { window_.sampleList()->SelectRow(row); }

void WindowSampleListView::SetRowName(int row, const std::string& name) {
  window_.sampleList()->SetRowName(row, name);
}

void WindowSampleListView::ReplaceRows(const std::vector<SampleRecord>& samples) {
  window_.sampleList()->ReplaceRows(samples);
}

// A stored sample is always shown with its own white and dark.
void WindowSampleListView::ShowStoredSample(int row) { window_.ShowSampleWith(row, false); }

void WindowSampleListView::ClearResultDisplay() { window_.ClearResultDisplay(); }

// Static application call, the one method here that doesn't go through the window.
void WindowSampleListView::Beep() { QApplication::beep(); }

}  // namespace orvane
