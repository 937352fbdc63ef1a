// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>

// quorlan-cli: export, import and check classes without a display.
//   quorlan-cli export [--lists DIR] CLASS.qnf OUT.per
//   quorlan-cli export [--lists DIR] --to FOLDER CLASS.qnf...
//   quorlan-cli import [--lists DIR] IN.per OUT.qnf
//   quorlan-cli import [--lists DIR] --to FOLDER IN.per...
//   quorlan-cli check  [--lists DIR] FILE.qnf|FILE.per...
// Exit status: 0 all well, 1 bad input, 2 usage error.
namespace cli {

enum Exit { Ok = 0, BadInput = 1, Usage = 2 };

// `programDir` is where the lists are when --lists is not given.
int run(const QStringList &arguments, const QString &programDir, QTextStream &out, QTextStream &err);

} // namespace cli
