#!/usr/bin/env python3
"""Writes a big export shaped like a plant project, as L5X or L5K.

A plant project grows by copying whole programs (one a line, a cell, a
station) and making their names unique, so the generated project is one
controller with its own tags (with descriptions), an add-on instruction, and
as many copies of a station program as the size asks: each copy keeps its
program tags' names (program scope makes them its own) and has several
routines of commented rungs of contacts, coils, timers, counters, compares,
moves, computes, array elements, members, calls of the routines and of the
add-on instruction, and tags of the controller shared by every copy.

    bench/big_export.py --format l5k --megabytes 50 -o big.L5K
"""

import argparse
import sys

ROUTINES = ("MainRoutine", "Sequence", "Alarms", "Motors", "Analog")
RUNGS_PER_ROUTINE = 40


def rung_logic(routine, i):
    """One rung's text, as the export writes it: program tags, controller
    tags (Plant_*), members, elements and blocks."""
    n = str(i)
    kinds = (
        f"XIC(Start_PB)[XIO(Stop_PB),XIC(Motor_{n}.Run)]XIO(Plant_EStop)"
        f"OTE(Motor_{n}.Run);",
        f"XIC(Motor_{n}.Run)TON(Run_Timer[{n}],5000,0)XIC(Run_Timer[{n}].DN)"
        f"OTL(Step_Done[{n}]);",
        f"[XIC(Level_Hi),XIC(Level_Lo)[XIC(Valve_{n}.Open),XIO(Valve_{n}."
        f"Closed)],XIC(Plant_Auto)]OTE(Valve_{n}.Cmd);",
        f"GRT(Analog_In[{n}],Limit_Hi)CPT(Scaled[{n}],(Analog_In[{n}]-Offset)"
        f"*2.5)MOV(Scaled[{n}],Plant_Speed[{n}]);",
        f"XIC(Plant_Reset)CTU(Cycle_Count,100,0)EQU(Cycle_Count.ACC,"
        f"Batch_Size)OTU(Step_Done[{n}]);",
        f"XIC(Fault_{n})Valve_Ctl(Valve_AOI_{n},Valve_{n}.Cmd,Valve_{n}.Open)"
        f"OTE(Alarm_Word.{i % 32});",
        f"XIO(Plant_EStop)LES(Seq_Step,{i % 20})ADD(Seq_Step,1,Seq_Step)"
        f"JSR(Sequence,0);",
        f"XIC(Alarm_Word.{i % 32})OSR(Alarm_OS[{n}],Alarm_Out[{n}])"
        f"OTE(Plant_Horn);",
    )
    return kinds[(i + len(routine)) % len(kinds)]


def rung_comment(program, routine, i):
    return (f"{program} {routine}: step {i} of the station's sequence, "
            f"interlocked with the plant's emergency stop")


STATION_TAGS = (
    ("Start_PB", "BOOL", "Start push button"),
    ("Stop_PB", "BOOL", "Stop push button, normally closed"),
    ("Level_Hi", "BOOL", "Tank level high switch"),
    ("Level_Lo", "BOOL", "Tank level low switch"),
    ("Limit_Hi", "REAL", "High limit of the analog inputs"),
    ("Offset", "REAL", "Offset of the scaling"),
    ("Batch_Size", "DINT", "Cycles in one batch"),
    ("Seq_Step", "DINT", "Sequence step"),
    ("Cycle_Count", "COUNTER", "Cycles counted"),
    ("Alarm_Word", "DINT", "Alarm bits of the station"),
    ("Run_Timer", "TIMER[64]", "Run timers"),
    ("Step_Done", "BOOL[64]", "Steps done"),
    ("Analog_In", "REAL[64]", "Analog inputs"),
    ("Scaled", "REAL[64]", "Scaled analog inputs"),
    ("Alarm_OS", "BOOL[64]", "Alarm one-shots"),
    ("Alarm_Out", "BOOL[64]", "Alarm outputs"),
)

CONTROLLER_TAGS = (
    ("Plant_EStop", "BOOL", "Plant emergency stop chain"),
    ("Plant_Auto", "BOOL", "Plant in automatic"),
    ("Plant_Reset", "BOOL", "Plant reset"),
    ("Plant_Horn", "BOOL", "Plant horn"),
    ("Plant_Speed", "REAL[256]", "Speed references"),
)


def station_tags_count(copy):
    """The station's motors, valves and faults: names numbered by rung."""
    del copy
    return RUNGS_PER_ROUTINE


class L5k:
    def header(self, out):
        out.write(
            "(*********************************************\n\n"
            "  Import-Export\n  Version   := RSLogix 5000 v32.00\n"
            "  Owner     := Plant engineering\n\n"
            "**********************************************)\n"
            "IE_VER := 2.25;\n\n"
            "CONTROLLER Plant (ProcessorType := \"1756-L83E\",\n"
            "                  Major := 32)\n"
            "\tADD_ON_INSTRUCTION_DEFINITION Valve_Ctl (Description := "
            "\"Valve with feedback\",\n"
            "\t                                         Revision := \"1.0\")\n"
            "\t\tPARAMETERS\n"
            "\t\t\tCmd : BOOL (Usage := Input, Required := Yes);\n"
            "\t\t\tOpen : BOOL (Usage := Output, Required := Yes);\n"
            "\t\tEND_PARAMETERS\n\t\tLOCAL_TAGS\n"
            "\t\t\tMem : BOOL;\n\t\tEND_LOCAL_TAGS\n"
            "\t\tROUTINE Logic \n"
            "\t\t\tN: XIC(Cmd)OTE(Mem)XIC(Mem)OTE(Open);\n"
            "\t\tEND_ROUTINE\n\n"
            "\tEND_ADD_ON_INSTRUCTION_DEFINITION\n\n\tTAG\n")
        for name, kind, text in CONTROLLER_TAGS:
            out.write(f"\t\t{name} : {kind} (Description := \"{text}\");\n")
        out.write("\tEND_TAG\n\n")

    def program(self, out, name):
        out.write(f"\tPROGRAM {name} (MAIN := \"MainRoutine\",\n"
                  "\t                     MODE := 0)\n\t\tTAG\n")
        for tag, kind, text in STATION_TAGS:
            out.write(f"\t\t\t{tag} : {kind} (Description := \"{text}\");\n")
        for i in range(station_tags_count(name)):
            out.write(f"\t\t\tMotor_{i} : MOTOR (Description := "
                      f"\"Motor {i} of {name}\");\n"
                      f"\t\t\tValve_{i} : VALVE;\n"
                      f"\t\t\tFault_{i} : BOOL;\n"
                      f"\t\t\tValve_AOI_{i} : Valve_Ctl;\n")
        out.write("\t\tEND_TAG\n\n")
        for routine in ROUTINES:
            out.write(f"\t\tROUTINE {routine} \n")
            for i in range(RUNGS_PER_ROUTINE):
                if i % 3 == 0:
                    out.write(f"\t\t\tRC: \"{rung_comment(name, routine, i)}"
                              "\";\n")
                out.write(f"\t\t\tN: {rung_logic(routine, i)}\n")
            out.write("\t\tEND_ROUTINE\n\n")
        out.write("\tEND_PROGRAM\n\n")

    def footer(self, out, programs):
        out.write("\tTASK MainTask (Type := CONTINUOUS)\n")
        for name in programs:
            out.write(f"\t\t\t{name};\n")
        out.write("\tEND_TASK\n\nEND_CONTROLLER\n")


class L5x:
    def header(self, out):
        out.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<RSLogix5000Content SchemaRevision=\"1.0\" SoftwareRevision="
            "\"32.00\" TargetName=\"Plant\" TargetType=\"Controller\">\n"
            "<Controller Use=\"Target\" Name=\"Plant\">\n"
            "<AddOnInstructionDefinitions>\n"
            "<AddOnInstructionDefinition Name=\"Valve_Ctl\">\n"
            "<Description>\n<![CDATA[Valve with feedback]]>\n</Description>\n"
            "<Parameters>\n"
            "<Parameter Name=\"Cmd\" TagType=\"Base\" DataType=\"BOOL\" "
            "Usage=\"Input\" Required=\"true\"/>\n"
            "<Parameter Name=\"Open\" TagType=\"Base\" DataType=\"BOOL\" "
            "Usage=\"Output\" Required=\"true\"/>\n"
            "</Parameters>\n<LocalTags>\n"
            "<LocalTag Name=\"Mem\" DataType=\"BOOL\"/>\n</LocalTags>\n"
            "<Routines>\n<Routine Name=\"Logic\" Type=\"RLL\">\n"
            "<RLLContent>\n<Rung Number=\"0\" Type=\"N\">\n<Text>\n"
            "<![CDATA[XIC(Cmd)OTE(Mem)XIC(Mem)OTE(Open);]]>\n</Text>\n"
            "</Rung>\n</RLLContent>\n</Routine>\n</Routines>\n"
            "</AddOnInstructionDefinition>\n"
            "</AddOnInstructionDefinitions>\n<Tags>\n")
        for name, kind, text in CONTROLLER_TAGS:
            out.write(self.tag(name, kind, text))
        out.write("</Tags>\n<Programs>\n")

    @staticmethod
    def tag(name, kind, text):
        dims = ""
        if "[" in kind:
            kind, size = kind[:-1].split("[")
            dims = f" Dimensions=\"{size}\""
        description = (f"<Description>\n<![CDATA[{text}]]>\n</Description>\n"
                       if text else "")
        return (f"<Tag Name=\"{name}\" TagType=\"Base\" DataType=\"{kind}\""
                f"{dims}>\n{description}</Tag>\n")

    def program(self, out, name):
        out.write(f"<Program Name=\"{name}\" MainRoutineName=\"MainRoutine\">"
                  "\n<Tags>\n")
        for tag, kind, text in STATION_TAGS:
            out.write(self.tag(tag, kind, text))
        for i in range(station_tags_count(name)):
            out.write(self.tag(f"Motor_{i}", "MOTOR", f"Motor {i} of {name}"))
            out.write(self.tag(f"Valve_{i}", "VALVE", ""))
            out.write(self.tag(f"Fault_{i}", "BOOL", ""))
            out.write(self.tag(f"Valve_AOI_{i}", "Valve_Ctl", ""))
        out.write("</Tags>\n<Routines>\n")
        for routine in ROUTINES:
            out.write(f"<Routine Name=\"{routine}\" Type=\"RLL\">\n"
                      "<RLLContent>\n")
            for i in range(RUNGS_PER_ROUTINE):
                out.write(f"<Rung Number=\"{i}\" Type=\"N\">\n")
                if i % 3 == 0:
                    out.write("<Comment>\n<![CDATA["
                              f"{rung_comment(name, routine, i)}]]>\n"
                              "</Comment>\n")
                out.write(f"<Text>\n<![CDATA[{rung_logic(routine, i)}]]>\n"
                          "</Text>\n</Rung>\n")
            out.write("</RLLContent>\n</Routine>\n")
        out.write("</Routines>\n</Program>\n")

    def footer(self, out, programs):
        out.write("</Programs>\n<Tasks>\n<Task Name=\"MainTask\" "
                  "Type=\"CONTINUOUS\">\n<ScheduledPrograms>\n")
        for name in programs:
            out.write(f"<ScheduledProgram Name=\"{name}\"/>\n")
        out.write("</ScheduledPrograms>\n</Task>\n</Tasks>\n</Controller>\n"
                  "</RSLogix5000Content>\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--format", choices=("l5k", "l5x"), required=True)
    parser.add_argument("--megabytes", type=float, required=True,
                        help="the size to reach, in MB of 1,000,000 bytes")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    writer = L5k() if args.format == "l5k" else L5x()
    target = int(args.megabytes * 1e6)
    programs = []
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        writer.header(out)
        while out.tell() < target:
            name = f"Station_{len(programs) + 1:05d}"
            writer.program(out, name)
            programs.append(name)
        writer.footer(out, programs)
    print(f"{args.output}: {len(programs)} programs, "
          f"{len(programs) * len(ROUTINES) * RUNGS_PER_ROUTINE} rungs",
          file=sys.stderr)


if __name__ == "__main__":
    main()
