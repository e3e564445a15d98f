#pragma once

#include "k_valuewins_tfautoform.h"
#include "ui_uf_def.h"

#include <QPointer>
#include <QString>
#include <memory>

class MeasurementSetup;
class QTimer;
class Tf_errorinfo;
class Tf_header;
class Tf_tc;

// The secondary windows, owned by the start window.
extern QPointer<Tf_tc> f_tc;
extern QPointer<Tf_header> f_header;
extern QPointer<Tf_errorinfo> f_errorinfo;

// The hidden start window: its creation makes the program's folders and the measurement
// set-up (data source, FFT channels, evaluation); its close takes them down again. It keeps
// its own section in the settings file and is never shown.
class Tf_def : public TFautoform
{
    Q_OBJECT

public:
    explicit Tf_def(QWidget *owner);
    ~Tf_def() override;

    Ui::Tf_def ui;
    QTimer *messtimer;
    QTimer *exitTimer; // closes the main window once the measurement has ended
    QString data_path;
    QString conf_path;

    void FormCreate();
    void exitTimerTimer();
    // The main window's close: takes the measurement set-up down.
    void FormClose();
    void xml_paras(bool rein);

private:
    std::unique_ptr<MeasurementSetup> fsetup;
};
