#pragma once

// The four maintenance jobs of the current database in SQL Server Agent, each named by a tag: the
// control of application balances, the control of stock balances, the reindexing of the most used
// tables and the accumulator of the stock-taking form. Each job has one T-SQL step and two schedules:
// weekly on the chosen days at the chosen time, and whenever the Agent starts. The job is replaced in
// one batch (TrabajoAgente.h); the program never reads it back.

#include <QString>

#include <array>
#include <optional>

namespace kv {

// What the scheduled jobs form holds for a job.
struct DatosTrabajo {
    bool habilitado = false;     // "Habilitar"
    bool alIniciarAgent = false; // "Ejecutar al Iniciar el Agent SQL Server"
    QString horario;             // the time box's text
    std::array<bool, 7> dias{};  // Sunday to Saturday
};

// The values the schedules receive.
struct ProgramacionTrabajo {
    QString horario;           // @active_start_time, HHMMSS
    int dias = 1;              // @freq_interval of the weekly schedule: Sunday 1, Monday 2, ... Saturday 64
    bool semanal = false;      // @enabled of the weekly schedule
    bool alIniciar = false;    // @enabled of the Agent-start schedule
    bool horarioValido = true; // false: the time was not valid (HorarioAgente) and stands as 000000
};

// The schedules of a job: the weekly one is enabled when "Habilitar" is ticked, a day is chosen (no
// day gives the mask of Sunday, disabled) and the time is valid (an empty or invalid one gives 000000,
// disabled); the Agent-start one when "Habilitar" and its own box are ticked, whatever the time and
// the days.
ProgramacionTrabajo ProgramacionDe(const DatosTrabajo& datos);

// The installation batch of the job with that tag (any case) for the database, every placeholder
// filled; nothing for an unknown tag.
std::optional<QString> ScriptTrabajoProgramado(const QString& Tag, const DatosTrabajo& datos,
                                               const QString& baseDeDatos);

enum class ResultadoTrabajo {
    Instalado,
    EtiquetaDesconocida, // nothing sent
    NoEsSqlServer,       // nothing sent
    FallaDelServidor     // the server rejected the batch, which rolled back
};
struct ResultadoCreacion {
    ResultadoTrabajo estado = ResultadoTrabajo::Instalado;
    QString error; // the server's description of a rejected batch
};

// Installs the job with that tag for the connected database (its name in upper case), from the form's
// values. Shows nothing: the form tells the user.
ResultadoCreacion CrearTrabajoProgramado(const QString& Tag, const DatosTrabajo& datos);

} // namespace kv
