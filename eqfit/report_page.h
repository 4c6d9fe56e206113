// report_page.h: eqfit's report.html: the report page's data taken from a fitted job, with the
// calculated curves and the species distribution computed from the fitted model.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "fit.h"
#include "model.h"
#include "report_html.h"

namespace eqfit {

// `date`: the run's date as the report shows it.
eq::report::ReportData report_data(const eq::Job& job, const eq::FitResult& result,
                                   const std::string& date);

// The date of this run: SOURCE_DATE_EPOCH in UTC when it is set, else the local time.
std::string run_date();

// Writes `dir`/report.html whole (throws eq::OutputError naming it when it cannot).
void write_report(const std::filesystem::path& dir, const eq::Job& job,
                  const eq::FitResult& result);

}  // namespace eqfit
