#!/usr/bin/env python3
"""Fills the English translation: the Chinese texts by their meaning, the
English ones as they stand. Run after lupdate has added new texts:

    /usr/lib/qt6/bin/lupdate -no-obsolete -locations none -target-language en \
        app -ts app/translations/rungwise_en.ts
    app/translations/fill_english.py app/translations/rungwise_en.ts
"""
import re
import sys
import xml.etree.ElementTree as ET

ENGLISH = {
    "文件(&F)": "&File", "新建": "New", "打开...": "Open...", "保存": "Save",
    "另存为...": "Save as...", "打印设置...": "Print setup...",
    "打印...": "Print...", "导入库文件...": "Import library file...",
    "导出库文件...": "Export library file...",
    "增加/修改库文件...": "Add or change library file...",
    "退出(&X)": "E&xit", "编辑(&E)": "&Edit", "撤消": "Undo", "还原": "Redo",
    "剪切": "Cut", "拷贝": "Copy", "粘贴": "Paste",
    "新建网络": "New network", "增加分支": "Add branch",
    "增加常开触点": "Add normally open contact",
    "增加常闭触点": "Add normally closed contact", "增加线圈": "Add coil",
    "增加高级指令": "Add advanced instruction", "删除": "Delete",
    "全选": "Select all", "查找...": "Find...", "查找下一个": "Find next",
    "替换...": "Replace...", "转换...": "Convert...", "转到...": "Go to...",
    "视图(&C)": "&View", "变量监控": "Variable monitor",
    "指令列表": "Instruction list", "梯形图": "Ladder diagram",
    "功能块": "Function blocks", "IL指令": "IL instructions",
    "只读选项": "Read-only option", "通迅参数设置": "Communication settings",
    "PLC选项...": "PLC options...", "控制(&C)": "&Control",
    "通迅协议": "Communication protocol", "PLC状态": "PLC state",
    "运行": "Run", "停止": "Stop", "复位": "Reset", "清空": "Clear",
    "在线控制": "Online control",
    "PLC硬件组态": "PLC hardware configuration",
    "下载硬件配置": "Download hardware configuration",
    "下载内存数据": "Download memory data",
    "网络通迅配置": "Network communication configuration",
    "工具(&T)": "&Tools", "梯形图在线仿真": "Ladder online simulation",
    "软元件测试": "Device test", "选项": "Options", "窗口(&W)": "&Window",
    "指令窗口": "Instruction window", "下一窗口": "Next window",
    "关于(&A)": "&About", "帮助(&H)": "&Help",
    "查找": "Find", "打开": "Open", "转到": "Go to",
    "新建工程": "New project", "打开工程": "Open project",
    "上载程序": "Upload program", "下载程序": "Download program",
    "替换": "Replace", "复制": "Copy", "增加网络": "Add network",
    "增加功能块": "Add function block", "帮助": "Help",
}

CJK = re.compile("[\u3000-\u9fff\uff00-\uffef]")


def main(path):
    tree = ET.parse(path)
    missing = []
    for message in tree.iter("message"):
        source = message.find("source").text or ""
        translation = message.find("translation")
        if CJK.search(source):
            if source not in ENGLISH:
                missing.append(source)
                continue
            text = ENGLISH[source]
        else:
            text = source
        translation.text = text
        translation.attrib.pop("type", None)
    if missing:
        sys.exit("no English for: " + ", ".join(missing))
    tree.write(path, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main(sys.argv[1])
