#include "dialogunits.h"
#include "versiondialog.h"

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

int main(int argc, char **argv);
