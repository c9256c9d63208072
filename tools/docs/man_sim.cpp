/*
 * Builds the simulator's manual page as one roff string, section by section in page order.
 * Summary, description, version and options are taken from the simulator's own constants and
 * option table. Apart from the version, that text passes through the roff helpers to be escaped,
 * while the literals here are already roff and are appended as they stand.
 */
#include <string>

#include "man_pages.h"
#include "roff.h"
#include "sim/options.h"

namespace velto::docs {

namespace {

std::string options_section() {
  std::string text = ".SH OPTIONS\n";
  for (const sim::SimOption& option : sim::sim_option_table()) {
    std::string label = roff_bold(option.name);
    if (!option.placeholder.empty()) label += " " + roff_italic(option.placeholder);
    // The closing period is added here, so help in the option table ends without one: "Port to
    // use" becomes "Port to use." or "Port to use; may be given more than once."
    std::string help = option.help + (option.repeatable ? "; may be given more than once." : ".");
    text += roff_entry(label, roff_text(help));
  }
  return text;
}

// A script test: the simulator made to fail in the ways a script must cope with.
constexpr std::string_view example_script =
    "coproc SIM { exec velto-sim --step-ms 0 --fail-next-deploy shop \\\n"
    "  --answer 'GET /cli/whoami 503 {\"error\":\"down for maintenance\"}'; }\n"
    "read -r VELTO_API <&\"${SIM[0]}\"\n"
    "export VELTO_API VELTO_TOKEN=vlt_demo_0123456789abcdef\n"
    "velto deploy shop    # Deployment failed: build failed: made to fail by ...\n"
    "velto deploy shop    # Done: https://shop.veltohub.app\n"
    "velto whoami         # error: down for maintenance (HTTP 503)\n"
    "kill \"$SIM_PID\"\n";

}  // namespace

std::string sim_man_page() {
  // This line bypasses roff_text, so its hyphens are escaped by hand. The empty argument is the
  // date, left blank.
  std::string page = ".TH VELTO\\-SIM 1 \"\" \"velto-sim " + std::string(sim::sim_version) + "\" \"User Commands\"\n";
  // Command lines are neither hyphenated nor stretched.
  page += ".nh\n.ad l\n";
  page += ".SH NAME\nvelto\\-sim \\- " + roff_text(sim::sim_summary) + "\n";
  page += ".SH SYNOPSIS\n" + roff_bold("velto-sim") + " [" + roff_italic("OPTIONS") + "]\n";
  page += ".SH DESCRIPTION\n" + roff_text(sim::sim_description) + "\n";
  page += ".PP\nIt serves the same JSON API as the service, so that\n.BR velto (1),\n"
          "or a script that drives it, can be tried without a real account.\n";
  page += options_section();
  page += ".SH EXIT STATUS\n" + roff_text(sim::sim_stopping) +
          "\nA bad option ends it with status 2; a file it cannot use or a port that is taken, with status 1.\n";
  page += ".SH EXAMPLES\n";
  // The script is kept as plain shell; roff_verbatim does the escaping.
  page += roff_verbatim(example_script);
  page += ".SH SEE ALSO\n.BR velto (1)\n";
  return page;
}

}  // namespace velto::docs
