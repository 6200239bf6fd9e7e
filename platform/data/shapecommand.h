#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

namespace Brellin {

struct ShapeRelation;

// A shaped command: a parent statement whose rows each carry, in a chapter column, the rows
// of a child statement that relate to them by a field. A child may itself be shaped, so one
// command describes a set of two, three or more levels. Every statement is run once and
// fetched whole; the rows are related in client memory.
struct ShapeCommand {
    QString statement;
    QVariantList values; // bound to the statement's "?" placeholders in order
    std::vector<ShapeRelation> children;

    // Adds a child level: its rows whose childField equals this level's parentField form the
    // chapter named chapterName. Returns the child, to append a further level to it.
    ShapeCommand &append(const QString &chapterName, const QString &parentField,
        const QString &childField, ShapeCommand child);
};

// How a child level relates to its parent: the chapter it forms and the fields that relate them.
struct ShapeRelation {
    QString chapterName;
    QString parentField;
    QString childField;
    ShapeCommand child;
};

inline ShapeCommand &ShapeCommand::append(const QString &chapterName, const QString &parentField,
    const QString &childField, ShapeCommand child)
{
    children.push_back({ chapterName, parentField, childField, std::move(child) });
    return children.back().child;
}

} // namespace Brellin
