#pragma once

#include "ui_uf_errorinfo.h"

#include <QDialog>

// The error-information window: the help text for the warnings and errors under the diagrams,
// shown modally from "Error info". Creating it fills the texts of the warning and error table.
class Tf_errorinfo : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_errorinfo(QWidget *parent = nullptr);

    Ui::Tf_errorinfo ui;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
};
