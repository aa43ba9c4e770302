#pragma once

#include "core/data/DataModule.h"
#include "support/TemplateDb.h"

#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>

// A data module connected to a fresh copy of the template database, signed
// in as the administrator, with the database-error dialog recorded.
struct DataModuleFixture : ::testing::Test {
    TemplateDb db;
    TDM dm;
    QStringList dbErrors; // the shared database-error dialog

    void SetUp() override;

    // Runs a statement on the data module's connection.
    void exec(const QString &sql, const QVariantList &values = {});
};
