#pragma once

#include "FilterFixture.h"

#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/utils/QNClock.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// The service-call query's shape: four of the filter's fields, with labels.
inline std::unique_ptr<MemTable> serviceCallTable()
{
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(QStringLiteral("ID_ATENDIMENTO"), FieldType::LargeInt);
    table->fieldDefs().add(QStringLiteral("RAZAO_SOCIAL"), FieldType::String, 60);
    table->fieldDefs().add(QStringLiteral("DH_INICIO"), FieldType::DateTime);
    table->fieldDefs().add(QStringLiteral("VL"), FieldType::Float);
    table->createTable();
    table->open();
    const QStringList labels{ QStringLiteral("Id Atendimento"), QStringLiteral("Razão Social"),
                              QStringLiteral("Início"), QStringLiteral("Valor") };
    for (int i = 0; i < labels.size(); ++i)
        table->fields().at(i)->setDisplayLabel(labels.at(i));
    return table;
}

// A form holding a filter panel over the service-call fields.
struct FilterPanelForm
{
    explicit FilterPanelForm(DataSet *dataSet, const QString &formName = QStringLiteral("FAtendimento"))
        : form(std::make_unique<QWidget>())
        , panel(new TQNDBFilterPanel(form.get()))
    {
        form->setObjectName(formName);
        form->setWindowTitle(QStringLiteral("Atendimentos"));
        form->resize(700, 320);
        panel->setObjectName(QStringLiteral("dbFilter"));
        auto *layout = new QVBoxLayout(form.get());
        layout->addWidget(panel);
        addServiceCallFields(panel->model());
        panel->setDataSet(dataSet);
        form->show();
    }

    // The row's controls by their place in the row.
    QWidget *control(const TFilterControl &row, int index) const
    {
        const TFilterControl *c = row.Component(index);
        return c ? panel->controlOf(*c) : nullptr;
    }

    std::unique_ptr<QWidget> form;
    TQNDBFilterPanel *panel;
};

// What every panel test needs: the clock at 15/03/2024 10:30, the
// service-call table and the messages shown, answered with `answer`.
struct PanelTestSetup
{
    QNClock::Fixed clock{ QDateTime(QDate(2024, 3, 15), QTime(10, 30)) };
    std::unique_ptr<MemTable> table = serviceCallTable();
    QStringList shown;
    int answer = QNMessageDlg::mrOk;
    QNMessageDlg::ScopedHandler messages{ [this](const QNMessageDlg::MessageRequest &r) {
        shown << r.text;
        return answer;
    } };
};
