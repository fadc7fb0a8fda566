/*
 * Finishes an output: sets its date, closes it, then sends ReportEnd with the file name cleared.
 */
#include "lz/lz_output.h"

namespace lz {

void FinishOutput(platform::File& output, std::uint32_t date, TLZReportRec& record,
                  const TLZReportProc& reportProc) {
  output.SetLastWriteDosDateTime(date);
  output.Close();
  if (reportProc) {
    record.FileName.clear();
    reportProc(record, ReportEnd);
  }
}

}  // namespace lz
